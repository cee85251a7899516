#pragma once
// Where the dispatcher hands a reply: each function window (and the frame) says, when it is
// made, which replies it takes and which questions about its state it answers; link/ names only
// the kind. A route counts while its window is loaded (as Forms::find sees it); Forms::Unload
// drops a window's routes before its Form_Unload. A kind nobody takes is dropped, as a closed
// window's reply always was, and a question nobody answers reads as clear, so link/ needs no
// window to run (link_test's routing test takes every kind with a stand-in). A handler gets its
// reply's text; the windows with a reply box of their own copy it there first.
#include <QString>

#include <functional>
#include <map>
#include <optional>

class Form;

// What a window takes from the dispatcher. Where one keyword may go to several windows the
// dispatcher picks by the window-open flags; each kind has one taker.
enum class ReplyKind {
    SetPointEcho,        // "sret", the channel window's write
    LoadShedEcho,        // "sret", the load shedding window's write
    ChannelRecord,       // "schanupload"
    ChannelEcho,         // "downcheck"
    ChannelStored,       // "donedown"
    DataLogReset,        // "dlres", before its box: the upload's watchdog stops
    DataLogRecord,       // "histy"
    PowerLogReset,       // "plres", before its box
    PowerLogRecord,      // "power"
    TemperatureTable,    // "status" for frmstatus
    TemperatureGraphic,  // "status" for frmstatusg
    TemperatureProbes,   // "status" for frmmultiprobes
    PlantTable,          // "presss" for frmstatusp
    PlantGraphic,        // "presss" for frmstatuspg
    CompressorAddon,     // "motorv"
    AlarmsResetting,     // "realarms"/"noalarms", before the box: the watchdog stops
    AlarmsResetEnded,    // after that box
    AlarmRecord,         // "almlog"
    FrontScreen,         // "frosfront"
    EvaporatorStart,     // "dxstart"
    EvaporatorStatus,    // "evapfrst"
    // Taken by the selection window.
    NoDialTone,          // the modem's results, while its modem line is open
    NumberBusy,
    NoCarrier,
    Connected,
    Identity,            // "Frostrel": the unit's identity record
    UnitRestarted,       // "AT&FE0", the unit restarted: the line in use is dropped, before the box
    NoComputerComms,     // "nocomp": the box, then the line is dropped
    // Taken by the frame.
    LineLostBoxClosed,   // the box of a restart, or of a call dropped during long work, is answered
    CloseAllWindows,     // the unit database failed: every function window closes
};

// What the dispatcher asks a window about (an answer of -1 where no window answers).
enum class ReplyQuestion {
    ScreenAwaited,        // 1 while a front panel key waits for its screen
    AlarmRecordAwaited,   // 1 while an alarm upload runs
    DataLogRecordAwaited,   // 1 while a data log upload runs
    PowerLogRecordAwaited,  // 1 while a power log upload runs
    SetPointEchoAwaited,  // characters of the channel window's echo awaited, else -1
    LoadShedEchoAwaited,  // the same for the load shedding window
    ChannelTransferRunning,  // 1 while a channel transfer runs
    ChannelRecordAwaited,    // 1 while an upload waits for a channel record
    ChannelEchoAwaited,      // characters of the download echo awaited ("downcheck" included), else -1
    ChannelStoredAwaited,    // 1 while a download runs ("donedown" may come without the echo)
    LogUploadRunning,        // 1 while a data or power log upload runs
    StatusTablePolling,      // 1 while the temperature table polls (its Stop usable)
    // The selection window's state.
    ModemLineOpen,        // 1 while its modem side's port is open (the modem's results are read)
    DirectConnecting,     // 1 while a direct connection waits for the unit's identity
    TerminalOpen,         // 1 while the modem terminal shows what comes in
    // The frame's window-open flags, by which a keyword shared by several windows is routed.
    ChannelsOpen, LoadShedOpen, HistoryOpen, PowerOpen, AlarmOpen, StatusOpen, StatusgOpen,
    MultiprobesOpen, StatuspOpen, StatuspgOpen, FrontOpen, CoilmarkOpen,
};

class ReplyRoutes {
public:
    using Take = std::function<void(const QString& reply)>;
    using Answer = std::function<int()>;
    // Only the window's Forms tells whether it is loaded.
    explicit ReplyRoutes(std::function<bool(const Form*)> loaded) : loaded_(std::move(loaded)) {}

    // `name` is the handler as traces show it ("frmstatus.status_do"); none for a window's own
    // housekeeping around a box the dispatcher shows.
    void take(Form* owner, ReplyKind kind, const char* name, Take take);
    void answer(Form* owner, ReplyQuestion question, Answer answer);
    void drop(const Form* owner);

    struct Route {
        QString name;
        Take take;
    };
    // The route of a loaded window, or none. A copy: the handler may unload its own window.
    std::optional<Route> route(ReplyKind kind) const;
    int ask(ReplyQuestion question) const;

private:
    struct Taker {
        Form* owner;
        Route route;
    };
    struct Answerer {
        Form* owner;
        Answer answer;
    };
    std::function<bool(const Form*)> loaded_;
    std::map<ReplyKind, Taker> takers_;
    std::map<ReplyQuestion, Answerer> answerers_;
};
