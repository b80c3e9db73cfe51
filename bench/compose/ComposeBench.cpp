// 1. The mention picker filtering an at-user store of 20,000 users (the whole store, case and
//    diacritics ignored) at every keystroke, the table reload included (goal: under 8 ms, half a
//    frame).
// 2. Typing into the compose panel's native editor with 140 characters in it: from the key event
//    to the frame that shows the new counter (goal: 95th percentile under one frame, 16.7 ms).
// Usage: bench_compose [users] [keystrokes]
#include "../Percentile.h"
#include "TempHome.h"
#include "TextEditPeer.h"
#include "compose/AtCacheUsersViewController.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"

#include "WindowHost.h"
#include "text/Label.h"
#include "views/Window.h"
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>
#include <cstdio>
#include <vector>

TESTSUPPORT_TEMP_HOME;

namespace {

// nameFor picks from the first 36 entries, so the list must not become shorter than that.
const char16_t kSurnames[] = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘";
const char16_t kGiven[] = u"明华强伟芳娜静丽敏杰涛军勇艳磊洋超秀英霞平刚桂兰玉";
const char* const kLatin[] = {"Tom", "Élodie", "amy", "Zoë", "max", "Chen", "lucy", "Ryan", "kai", "Nora"};

// Builds the same name for the same i on every run, so runs can be compared. For i = 15 the parts
// are 郭, 明, "amy" (15 divides by 3), 华 (15 divides by 5) and 15, giving "郭明amy华15".
QString nameFor(int i)
{
    QString name;
    name += QChar(kSurnames[i % 36]);
    name += QChar(kGiven[(i / 36) % 26]);
    if (i % 3 == 0)
        name += QString::fromUtf8(kLatin[(i / 7) % 10]);
    if (i % 5 == 0)
        name += QChar(kGiven[(i / 11) % 26]);
    return name + QString::number(i % 97);
}

void fillStore(int users)
{
    WeiboData* store = WeiboData::standardInstance();
    // One transaction around all inserts; otherwise SQLite would commit each insert statement by
    // itself, which makes filling a large store slow.
    sqlite3_exec(store->db(), "begin", nullptr, nullptr, nullptr);
    for (int i = 0; i < users; ++i)
        store->insertUser2AtCache({{QStringLiteral("id"), QString::number(5000000 + i)},
                                   {QStringLiteral("screen_name"), nameFor(i)},
                                   {QStringLiteral("profile_image_url"), QString()}});
    sqlite3_exec(store->db(), "commit", nullptr, nullptr, nullptr);
}

// Needs at least one sample, since both the percentile and the maximum read an element. With 300
// samples the 95th percentile sits at position 284.05, so it is 95% of sorted sample 284 and 5% of
// sample 285. Equalling the goal counts as not met.
void report(const char* what, const std::vector<double>& ms, double goal, const char* goalText)
{
    const double p95 = percentile(ms, 0.95);
    std::printf("%s: %zu samples  median %.2f ms  p95 %.2f ms  max %.2f ms  (goal %s: %s)\n", what, ms.size(),
                percentile(ms, 0.5), p95, *std::max_element(ms.begin(), ms.end()), goalText,
                p95 < goal ? "met" : "NOT met");
}

void benchMentionFilter(int users, int keystrokes)
{
    fillStore(users);
    auto picker = std::make_shared<AtCacheUsersViewController>();
    QElapsedTimer opening;
    opening.start();
    picker->view();
    std::printf("at-user store: %d users (%lld listed unfiltered); the picker opened in %.1f ms\n", users,
                (long long)picker->items().size(), opening.nsecsElapsed() / 1e6);
    // What someone types and erases: initials, Chinese, Latin with and without accents.
    const QStringList words = {QStringLiteral("zmt"), QStringLiteral("张明"), QStringLiteral("elodie"),
                               QStringLiteral("lh9"), QStringLiteral("ZOE"),  QStringLiteral("wq")};
    std::vector<double> ms;
    QElapsedTimer timer;
    int typed = 0;
    long long found = 0;
    while (typed < keystrokes) {
        for (const QString& word : words) {
            // Types each word as growing prefixes: "zmt" gives "z", "zm", "zmt". One pass over the
            // words makes 19 keystrokes, so 300 are 15 full passes and 15 more, ending at the "Z"
            // of "ZOE".
            for (int n = 1; n <= word.size() && typed < keystrokes; ++n, ++typed) {
                timer.start();
                picker->searchBar()->textField()->peerTextEdited(word.left(n));
                ms.push_back(timer.nsecsElapsed() / 1e6);
                found += picker->filteredItems().size();
            }
            // Empties the field between words, outside the timing and not counted as a keystroke,
            // so the next word starts from an unfiltered list.
            picker->searchBar()->textField()->peerTextEdited(QString());
        }
    }
    report("mention filter per keystroke", ms, 8.0, "p95 < 8 ms");
    std::printf("  (%lld matches in all)\n", found);
}

void benchTyping(int keystrokes)
{
    auto window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    kit::qt::WindowHost host(window);
    host.show();
    auto panel = std::make_shared<NewWeiboViewController>();
    window->addSubview(panel->view());
    panel->view()->setFrame(QRectF(205, 0, 614, 200));
    panel->updateView();
    // The phrase has 11 characters, so 14 repeats give 154, cut to 140.
    panel->txtContent()->setText(QString::fromUtf8("周末去爬山，天气很好 ").repeated(14).left(140));
    host.syncScene();
    QApplication::processEvents();
    // The key events must go to the real QTextEdit, which only this kind of peer offers; with any
    // other, or none, the cast gives null and no figures are reported.
    auto* peer = dynamic_cast<kit::qt::TextEditPeer*>(panel->txtContent()->peer().get());
    if (!peer) {
        std::printf("no native editor\n");
        return;
    }
    QTextEdit* edit = peer->textEdit();
    // With the cursor at the end, each typed character is appended and the following Backspace
    // removes just that one.
    edit->moveCursor(QTextCursor::End);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < keystrokes; ++i) {
        // Type a character, then take it back: the editor keeps about 140 characters.
        const bool back = i % 2 == 1;
        // A typed character travels as the event's text, with no key code; Backspace is recognised
        // by its key code and carries no text.
        QKeyEvent key(QEvent::KeyPress, back ? Qt::Key_Backspace : 0, Qt::NoModifier,
                      back ? QString() : QStringLiteral("好"));
        const QString counterBefore = panel->lblLeftCharacters()->text();
        // The count is taken before the key is sent, so a frame painted while sendEvent runs also
        // ends the wait below.
        const int frames = host.framesPainted();
        timer.start();
        QApplication::sendEvent(edit, &key);
        // sendEvent returns once the editor has handled the key, but painting may come later from
        // the event loop. Events are therefore processed until the frame count moves, and that
        // wait is part of the sample.
        while (host.framesPainted() == frames)
            QApplication::processEvents(QEventLoop::AllEvents);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        // A frame can be painted for some other reason, such as the blinking cursor. An unchanged
        // counter means the sample did not measure what the report claims, so the run stops
        // without a report.
        if (panel->lblLeftCharacters()->text() == counterBefore) {
            std::printf("the counter did not change\n");
            return;
        }
    }
    std::printf("editor: %lld characters\n", (long long)panel->txtContent()->text().size());
    report("key event to repainted counter", ms, 16.7, "p95 < 16.7 ms");
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable must be set
    // before that. A value already in the environment is kept, which lets the benchmark run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int users = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int keystrokes = argc > 2 ? std::atoi(argv[2]) : 300;
    AppVars::standardVars()->setUserInfo({{QStringLiteral("id"), QStringLiteral("4000000001")}});
    benchMentionFilter(users, keystrokes);
    benchTyping(keystrokes);
    return 0;
}
