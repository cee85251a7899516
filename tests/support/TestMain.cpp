#include "tests/support/SplitReplies.h"
#include "platform/Fonts.h"
#include "platform/Style.h"
#include "tests/support/TextFits.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A failure on a line whose replies came in random pieces can be replayed with the same pieces.
class SplitSeedOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& info) override {
        if (info.result()->Failed() && testing_support::splitting())
            std::printf("[  SPLIT   ] %s.%s: replies were split with R48_SPLIT_SEED=%llu\n", info.test_suite_name(),
                        info.name(), static_cast<unsigned long long>(testing_support::splitSeed()));
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The screen the program is laid out for: the frame opens maximised on it.
    const QString screens = testing_support::useFixedScreens({QSize(1280, 1024)});
    QApplication app(argc, argv);
    QFile::remove(screens);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::PinFonts();
    platform::UseProgramStyle();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SplitSeedOnFailure);
    return RUN_ALL_TESTS();
}
