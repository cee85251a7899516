// What's This topics of the channel (set point) window.
#include "channels/display/channels.h"
#include "common/HelpTopics.h"

namespace help {
namespace {

using W = channels;
// Three control arrays appear here twice: Combo1, Text1 and Check1 each have an entry for one
// index and another for the array as a whole. The single boxes need their own text because they do
// a different job from their neighbours: Combo1 at 0 picks the channel while the other lists hold
// set points, Text1 at 81 takes a free description instead of a range-checked value, and Check1 at
// 0 is the connected flag. In each pair the entry with the index stands ahead of the general one;
// keep that order when adding another. The SEEN forms take an extra short text before the
// description.
const Topic kTopics[] = {
    HELP_TOPIC_AT_SEEN(W, Text10, 0, "Frostrel ID", "Shows the ID of the unit whose set points are shown."),
    HELP_TOPIC(W, Command1,
               "A channel button: shows that channel's set points (the green button is the one shown). While a "
               "compressor or condenser order is being set, a click picks the next place of the order instead."),
    HELP_TOPIC(W, Command2, "Return to Channel 1: shows channel 1."),
    HELP_TOPIC(W, Command3, "Select Channels 201 & UP: shows channel 201; the other channels' pages are put away."),
    HELP_TOPIC_SEEN(W, UpDown2, "Next or previous connected channel", "Steps to the next or previous connected channel."),
    HELP_TOPIC_AT(W, Combo1, 0, "The list of channels: pick one to show its set points."),
    HELP_TOPIC_SEEN(W, Text20, "Frostrel Channel", "Shows the name of the channel shown, as its button reads."),
    HELP_TOPIC_SEEN(W, Text19, "The channel's label", "Shows the unit's own label of the channel shown."),
    HELP_TOPIC(W, Cmdselchan, "Frostrel Numbers: the channel buttons show the unit's channel labels. The choice is stored."),
    HELP_TOPIC(W, Cmdseldis, "Channel Discriptions: the channel buttons show your channel descriptions. The choice is stored."),
    HELP_TOPIC_AT(W, Text1, 81,
                  "The channel's description: type it and press Enter; it is stored with the channel and, when "
                  "connected, sent to the unit."),
    HELP_TOPIC_SEEN(W, Text1, "A set point's value",
               "A set point value of the channel shown. Type a value and press Enter or leave the box: the value "
               "is checked against its range, sent to the unit when connected (the box is green until the unit "
               "echoes it back) and stored in the channel's record."),
    HELP_TOPIC_SEEN(W, Text2, "A set point's value",
               "Shows a set point value in its own units. Click it to change the value; it is checked, sent to "
               "the unit when connected and stored like the value boxes."),
    HELP_TOPIC_SEEN(W, UpDwn1, "The arrows beside a value",
               "Steps the value of the box beside it up or down within its range; the new value is sent to the "
               "unit when connected and stored."),
    HELP_TOPIC(W, Combo1,
               "A set point chosen from a list: the choice is sent to the unit when connected and stored in the "
               "channel's record."),
    HELP_TOPIC_AT(W, Check1, 0,
                  "Connected: whether the channel is in use. The change is sent to the unit when connected and "
                  "stored; the button of an unconnected channel is struck through."),
    HELP_TOPIC(W, Check1,
               "A set point that is on or off: a click changes it, sends it to the unit when connected and stores it."),
    HELP_TOPIC(W, Text8,
               "The daily schedule: each cell shows a set point time of the day; its colour shows which set point "
               "runs then. Click it to change the time; it is sent and stored like the value boxes."),
    HELP_TOPIC(W, SSTab1,
               "The pages of set points: temperatures and alarms, defrost and control, compressor, condenser and "
               "liquid level. The plant pages use the first channel buttons for compressors or condensers."),
    HELP_TOPIC_SEEN(W, SSTab2, "Channels 1 - 40 ... 161-200", "The pages of channel buttons, 40 channels each."),
    HELP_TOPIC_SEEN(W, SSTab3, "B 1 ... B 5", "The channels of each bank."),
    HELP_TOPIC_SEEN(W, SSTab4, "Sund ... Satu", "The day whose set point times and toggles are shown."),
    HELP_TOPIC_SEEN(W, SSTab5, "Printing, Data Log.", "Printing and data logging types and times."),
    HELP_TOPIC(W, SSTab6, "The compressor banks: shows the values of the bank chosen."),
    HELP_TOPIC(W, SSTab7, "The condenser banks: shows the values of the bank chosen."),
    HELP_TOPIC_SEEN(W, comporder, "Compressor order", "Shows the bank's compressor turn-on order."),
    HELP_TOPIC_SEEN(W, condorder, "Condenser order", "Shows the bank's condenser turn-on order."),
    HELP_TOPIC(W, comporderset,
               "Set: starts setting the bank's compressor turn-on order. Click the bank's compressors in the order "
               "wanted; the last pick stores the bank's order and ends the setting."),
    HELP_TOPIC(W, condorderset,
               "Set: starts setting the bank's condenser turn-on order. Click the bank's condensers in the order "
               "wanted; the last pick stores the bank's order and ends the setting."),
    HELP_TOPIC(W, compupdate, "Update Order to Frostrel: sends the stored compressor order of every bank to the unit."),
    HELP_TOPIC(W, condupdate,
               "Update Condenser Order to Frostrel: sends the stored condenser order of every bank to the unit."),
    HELP_TOPIC(W, uploadchan,
               "Upload channel from Frostrel: asks the unit for the shown channel's set points and stores them."),
    HELP_TOPIC(W, uploadall, "Upload all from Frostrel: asks the unit for all 216 channels' set points and stores them."),
    HELP_TOPIC(W, downloadchan, "Download channel to Frostrel: sends the shown channel's stored set points to the unit."),
    HELP_TOPIC(W, downloadall, "Download all to Frostrel: sends all 216 channels' stored set points to the unit."),
};

}  // namespace

// The extern is needed: a const object at namespace scope has internal linkage in C++ by default,
// so without it, and with no earlier extern declaration in view, code in another source file could
// not link to this table. kTopics itself stays private to this source file and is reached from
// outside only through this object. It must also stay defined above this line, both for its name
// to be known here and because objects in one source file are initialised in the order of their
// definitions.
extern const TopicTable channels_topics{"channels", "Set points window", kTopics};

}  // namespace help
