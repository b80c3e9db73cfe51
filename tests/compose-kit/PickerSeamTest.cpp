// The photo picker behind its chooser seam, and the search bar's delegate calls.
#include "controls/SearchBar.h"
#include "images/ImagePicker.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Writes each outcome into one list, so a single comparison checks both which callback came and
// that it came once.
struct PickerRecord : kit::ImagePickerDelegate {
    QStringList events;
    QSizeF size;
    void imagePickerDidFinishPickingImage(kit::ImagePicker&, const kit::ImagePtr& image) override
    {
        events << QStringLiteral("picked");
        size = image->size();
    }
    void imagePickerDidFail(kit::ImagePicker&, const QString& reason) override
    {
        events << QStringLiteral("failed: ") + reason;
    }
    void imagePickerDidCancel(kit::ImagePicker&) override { events << QStringLiteral("cancelled"); }
};

// A chooser that answers `path` in a later turn, as a dialog does.
void chooseLater(const QString& path)
{
    // The chooser is a static setting that outlives the test, so tests put an empty one back when
    // done. The zero timer fires only once events are processed, after present() has returned.
    kit::ImagePicker::setChooser(
        [path](std::function<void(const QString&)> done) { QTimer::singleShot(0, [done, path] { done(path); }); });
}

TEST(ImagePicker, AnswersOfTheChooser)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QImage(640, 480, QImage::Format_RGB32).save(jpeg, "JPEG");
    const QString notPicture = dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(notPicture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The name ends in .jpg but the bytes are text, so the picker has to judge the content.
    file.write("not a picture at all");
    file.close();
    const QString tooMany = dir.filePath(QStringLiteral("huge.png"));
    // 20 million pixels, refused for its dimensions with the same message as a broken file. One
    // bit per pixel keeps it near 2.5 MB here.
    QImage(5000, 4000, QImage::Format_Mono).save(tooMany, "PNG");

    struct Case {
        QString path;
        QString event;
    };
    // An unreadable path and an undecodable file give different reasons, while an empty path means
    // the user cancelled.
    const Case cases[] = {
        {jpeg, QStringLiteral("picked")},
        {notPicture, QStringLiteral("failed: not a picture")},
        {tooMany, QStringLiteral("failed: not a picture")},
        {dir.filePath(QStringLiteral("gone.jpg")), QStringLiteral("failed: cannot read the file")},
        {QString(), QStringLiteral("cancelled")},
    };
    for (const Case& c : cases) {
        chooseLater(c.path);
        PickerRecord record;
        auto picker = std::make_shared<kit::ImagePicker>();
        picker->setDelegate(&record);
        picker->present();
        // The delegate must hear nothing during present(), as the chooser has not answered yet.
        EXPECT_TRUE(record.events.isEmpty());
        QApplication::processEvents();
        EXPECT_EQ(record.events, QStringList{c.event}) << c.path.toStdString();
        if (c.event == QLatin1String("picked")) {
            EXPECT_EQ(record.size, QSizeF(640, 480));
        }
    }
    kit::ImagePicker::setChooser({});
}

TEST(ImagePicker, DismissedOrGoneBeforeTheAnswerHearsNothing)
{
    // The file does not exist, so an answer that wrongly got through would be recorded as a
    // failure.
    chooseLater(QStringLiteral("/nonexistent.jpg"));
    PickerRecord record;
    auto dismissed = std::make_shared<kit::ImagePicker>();
    dismissed->setDelegate(&record);
    dismissed->present();
    dismissed->dismiss();
    auto gone = std::make_shared<kit::ImagePicker>();
    gone->setDelegate(&record);
    gone->present();
    // Drops the last reference while the chooser still holds its callback, which must then do
    // nothing rather than reach the destroyed picker.
    gone.reset();
    QApplication::processEvents();
    EXPECT_TRUE(record.events.isEmpty());

    kit::ImagePicker::setChooser({});
    auto none = std::make_shared<kit::ImagePicker>();
    none->setDelegate(&record);
    // Without a chooser there is nothing to wait for, so the failure is reported inside present()
    // and no events are processed before the check.
    none->present();
    EXPECT_EQ(record.events, QStringList{QStringLiteral("failed: no picture chooser")});
}

struct SearchRecord : kit::SearchBarDelegate {
    QStringList changes;
    int began = 0;
    void searchBarTextDidChange(kit::SearchBar&, const QString& text) override { changes << text; }
    void searchBarTextDidBeginEditing(kit::SearchBar&) override { ++began; }
};

TEST(SearchBar, TellsItsDelegateOfEditsOnly)
{
    SearchRecord record;
    auto bar = std::make_shared<kit::SearchBar>(QRectF(0, 0, 320, 40));
    bar->setDelegate(&record);
    // Text set by code must not reach the delegate, so this string is missing from the expected
    // changes.
    bar->setText(QStringLiteral("set in code"));
    // Plays the part of the native editor reporting typing. Each call passes the whole text so
    // far, not just the new character.
    bar->textField()->peerTextEdited(QStringLiteral("小"));
    bar->textField()->peerTextEdited(QStringLiteral("小明"));
    EXPECT_EQ(record.changes, (QStringList{QStringLiteral("小"), QStringLiteral("小明")}));
    EXPECT_EQ(bar->text(), QStringLiteral("小明"));
    // Layout is deferred, so it is forced before the field's frame is compared with the bar.
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->bounds().contains(bar->textField()->frame()));
}

} // namespace
