/*
 * Runs start-up through its agreement dialog to the splash and the still hidden main window, then
 * checks the splash and the dialog on their own. A test queues its answer to the dialog first and
 * calls start_program second, because that call returns only after the dialog has been answered.
 * Launch records are collected through the logger's hook, and timers are judged by their
 * intervals, so no test waits for the splash to end.
 */
#include "app/agreement_dialog.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app_fixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace tarn::testing {
namespace {

class StartupTest : public AppFixture {
protected:
    // The options hold pointers to the fixture's clock and messages, and the logger hooks capture
    // the fixture, so the started program must not outlive it. The fixed stamp "T" lets whole
    // records be compared.
    StartupOptions options() {
        StartupOptions o;
        o.clock = &clock_;
        o.messages = &messages_;
        o.resource_root = resources();
        o.app_dir = root_dir_;
        o.start_workers = false;
        o.on_logger_created = [this](UsageLogger& log) {
            log.timestamp = [] { return std::string("T"); };
            log.on_record = [this](const std::string& r) { records_.push_back(r); };
        };
        return o;
    }

    // Presses a button of the agreement dialog once its own event loop runs.
    static void answer_agreement(const QString& button_text) {
        // A zero timer fires only when an event loop next runs, which here is the dialog's own
        // loop inside start_program. Queued after that call it would come too late, as the call
        // would still be waiting for an answer.
        QTimer::singleShot(0, [button_text] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = dynamic_cast<AgreementDialog*>(widget)) {
                    for (auto* button : dialog->findChildren<QPushButton*>()) {
                        if (button->text() == button_text) {
                            button->click();
                        }
                    }
                    // An empty text stands for the window's close control instead of a button.
                    if (button_text.isEmpty()) {
                        dialog->close();
                    }
                }
            }
        });
    }

    static std::vector<int> timer_intervals(QObject* object) {
        std::vector<int> intervals;
        // The splash sits beneath the root and has its own timer, so a recursive search from the
        // root would report 3000 as well as 3200.
        for (auto* timer : object->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(timer->isActive() && timer->isSingleShot());
            intervals.push_back(timer->interval());
        }
        return intervals;
    }
};

TEST_F(StartupTest, DeclineEndsStartUpAfterTheLaunchRecord) {
    auto o = options();
    answer_agreement("Decline");
    auto program = start_program(o);
    EXPECT_FALSE(program.has_value());
    // The launch is recorded even when the agreement is then declined, and nothing is recorded
    // after it.
    EXPECT_EQ(records_, std::vector<std::string>{"[T] APP LAUNCHED - Agency: Training Agency"});
}

TEST_F(StartupTest, AcceptOrTheCloseControlLeadToTheSplashAndTheHiddenMainWindow) {
    for (QString answer : {QString("Accept"), QString()}) {
        // Both passes share one fixture, so the first launch record must go before the count of
        // one is checked again.
        records_.clear();
        auto o = options();
        answer_agreement(answer);
        auto program = start_program(o);
        ASSERT_TRUE(program.has_value()) << answer.toStdString();
        EXPECT_FALSE(program->root->isVisible());
        auto* splash = program->root->findChild<QWidget*>("splash");
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->isVisible());
        EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(splash->size(), QSize(500, 350));
        EXPECT_EQ(timer_intervals(splash), std::vector<int>{3000});
        EXPECT_EQ(timer_intervals(program->root.get()), std::vector<int>{3200});
        EXPECT_EQ(records_.size(), 1u);
    }
}

TEST(SplashTest, StandsAtTheRoundedDownHalvesOfTheScreen) {
    EXPECT_EQ(splash_position(QSize(800, 600)), QPoint(150, 125));
    // The odd pixel is dropped: (801 - 500) / 2 gives 150 and (601 - 350) / 2 gives 125, the same
    // place as on 800 by 600.
    EXPECT_EQ(splash_position(QSize(801, 601)), QPoint(150, 125));
    EXPECT_EQ(splash_position(QSize(1920, 1080)), QPoint(710, 365));
}

TEST_F(StartupTest, SplashWithoutALogoShowsOnlyTheNames) {
    qt_app();
    QWidget root;
    QWidget* splash = show_splash(&root, resources() / "velmar_logo.png");
    EXPECT_EQ(splash->findChild<QLabel*>("splashLogo"), nullptr);
    QStringList texts;
    for (auto* label : splash->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_EQ(texts, (QStringList{"TARNSIM V1", "Tarnwick Interactive Patient Simulator"}));
}

TEST_F(StartupTest, AgreementTextFallsBackWhenItCannotBeReadOrDecoded) {
    qt_app();
    auto file = resources() / "eula.txt";
    EXPECT_EQ(read_agreement_text(file), EULA_FALLBACK);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read. An empty file counts as readable and yields empty text, not the fallback.
    std::ofstream(file, std::ios::binary) << "";
    EXPECT_EQ(read_agreement_text(file), "");
    std::ofstream(file, std::ios::binary) << "Line one\nLine two\n";
    EXPECT_EQ(read_agreement_text(file), "Line one\nLine two\n");
#ifndef _WIN32
    // Windows' Western code page 1252 decodes every byte, so only UTF-8 can refuse these.
    std::ofstream(file, std::ios::binary) << "bad \xC3\x28 bytes";
    EXPECT_EQ(read_agreement_text(file), EULA_FALLBACK);
#endif
    // A folder given in place of a file also ends in the fallback.
    EXPECT_EQ(read_agreement_text(resources()), EULA_FALLBACK);
}

TEST_F(StartupTest, AgreementDialogIsFixedAndReadOnly) {
    qt_app();
    std::ofstream(resources() / "eula.txt") << "Terms.";
    AgreementDialog dialog(resources() / "eula.txt");
    EXPECT_EQ(dialog.windowTitle(), "TARNSIM V1 - License Agreement");
    EXPECT_EQ(dialog.minimumSize(), QSize(700, 600));
    EXPECT_EQ(dialog.maximumSize(), QSize(700, 600));
    EXPECT_TRUE(dialog.text_area()->isReadOnly());
    EXPECT_EQ(dialog.text_area()->toPlainText(), "Terms.");
    QStringList buttons;
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        buttons << button->text();
    }
    EXPECT_EQ(buttons, (QStringList{"Accept", "Decline"}));
    // Called directly, so the refusal is checked without running the dialog's event loop.
    dialog.decline_eula();
    EXPECT_TRUE(dialog.declined());
}

} // namespace
} // namespace tarn::testing
