#pragma once
// The chart channel picker: which logged channels the data log chart draws.
#include "common/Forms.h"
#include "platform/Database.h"

#include <memory>

class selectchannels : public Form {
    Q_OBJECT
public:
    explicit selectchannels(Forms& forms);
    // A database that cannot be opened sends the program back to the selection window.
    void Form_Load() override;

    platform::DatabasePtr db;
    std::unique_ptr<platform::Recordset> setpoints;  // channel captions
    std::unique_ptr<platform::Recordset> info;       // the chart's settings cells
};
