/*
 * Builds one message box about a bad set point and picks its wording by where the value was found.
 * It only reports: the set point itself is not touched here, and the default arrives already as
 * text.
 */
#include "common/InvalidSetpoint.h"

#include "platform/Ui.h"

namespace invalidsetpoint {

void show(platform::Ui& ui, Found where, int channel, const QString& name, const QString& dflt) {
    // Any value other than FromUnit gets the database wording, so a new Found value needs its own
    // case here.
    const bool fromUnit = where == Found::FromUnit;
    // With FromUnit and a dflt of "35", the fourth line reads "The Default value of 35 was placed
    // in this setpoint on the computer".
    ui.MsgBox(fromUnit ? QStringLiteral("Update Not Completed") : QStringLiteral("Data Base Corrupt"),
              {fromUnit ? QStringLiteral("The value was not valid from the Frostrel,") : QStringLiteral("The value was not valid,"),
               QStringLiteral("The channel number was %1").arg(channel),
               QStringLiteral("The set point was ") + name + QLatin1Char(','),
               QStringLiteral("The Default value of ") + dflt +
                   (fromUnit ? QStringLiteral(" was placed in this setpoint on the computer")
                             : QStringLiteral(" was placed in for this setpoint")),
               QStringLiteral("Check the set point of this channel for its value, type or function "),
               QStringLiteral("YOU MUST CHANGE THIS SET POINT ON THE FROSTREL OR THE COMPUTER SO THAT THE "
                              "FROSTREL HAS A VALID VALUE FOR THAT SET POINT."),
               QStringLiteral("If changing on the computer the set point may have to be done twice if the "
                              "default value is the required value"),
               QStringLiteral("ie. place any value into the frostrel then place the required value into the frostrel")});
}

}  // namespace invalidsetpoint
