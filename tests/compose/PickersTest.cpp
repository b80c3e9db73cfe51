// The three compose pickers: the mention picker over a real at-user store, the emoticon grid and
// the attached-picture preview.
#include "compose/AtCacheUsersViewController.h"
#include "compose/FunnyFaceViewController.h"
#include "compose/ImageUploadPreviewController.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"

#include "controls/Button.h"
#include "images/ImageView.h"
#include <Record.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// One recorder for all three pickers. Mentions and emoticons land in the same list in the order
// they were picked, so a test should use one kind at a time.
struct Picks : AtCacheDelegate, FunnyFaceViewControllerDelegate, ImageUploadPreviewDelegate {
    QStringList picked;
    int removals = 0;
    void onAtUserSelected(const QString& text) override { picked << text; }
    void insertFunnyFaceSuccessfully(const QString& text) override { picked << text; }
    void onRemoveImageAttachment() override { ++removals; }
};

// Builds a user record in the shape the store takes, with the id as a string and an empty picture
// address.
QVariantMap user(int id, const QString& name)
{
    return {{QStringLiteral("id"), QString::number(id)},
            {QStringLiteral("screen_name"), name},
            {QStringLiteral("profile_image_url"), QString()}};
}

// One store for the program: an account whose store holds a few telling names and 320 more.
class MentionPicker : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The account is set before the store is asked
    // for, so the names go into that account's data.
    static void SetUpTestSuite()
    {
        AppVars::standardVars()->setUserInfo({{QStringLiteral("id"), QStringLiteral("7000000001")}});
        WeiboData* store = WeiboData::standardInstance();
        ASSERT_TRUE(store->db());
        // One transaction around the 326 inserts spares SQLite a separate commit for each of them.
        sqlite3_exec(store->db(), "begin", nullptr, nullptr, nullptr);
        for (int i = 0; i < 320; ++i)
            store->insertUser2AtCache(user(9000 + i, QStringLiteral("用户%1").arg(i, 3, 10, QLatin1Char('0'))));
        // The pair a_b and axb is there for the underscore: taken as an SQL wildcard, a search for
        // a_b would find both. In the same way an unescaped percent sign would match the whole
        // store.
        const QStringList names = {QStringLiteral("小明Tom"), QStringLiteral("Élodie"), QStringLiteral("100%真"),
                                   QStringLiteral("a_b"),     QStringLiteral("axb"),    QStringLiteral("张三丰")};
        for (int i = 0; i < names.size(); ++i)
            store->insertUser2AtCache(user(100 + i, names[i]));
        sqlite3_exec(store->db(), "commit", nullptr, nullptr, nullptr);
    }

    // Asking for the view builds it, so the table and the search bar exist when a test reaches for
    // them.
    std::shared_ptr<AtCacheUsersViewController> open()
    {
        auto picker = std::make_shared<AtCacheUsersViewController>();
        picker->setDelegate(&picks);
        picker->view();
        return picker;
    }
    static QStringList nicks(const QVariantList& users)
    {
        QStringList out;
        for (const QVariant& u : users)
            out << kit::str(u.toMap(), QStringLiteral("nick"));
        return out;
    }
    // Gives an empty string when the table has no cell for the row, so a missing row fails as a
    // wrong text and does not crash.
    static QString rowText(AtCacheUsersViewController& picker, int row)
    {
        auto cell = picker.tableView()->cellForRowAtIndexPath(kit::IndexPath{0, row});
        return cell ? cell->textLabel()->text() : QString();
    }
    Picks picks;
};

// The list shows 300 of the 326 users, while a search goes to the whole store: the last of the
// inserted names is found though it is not listed.
TEST_F(MentionPicker, SearchMatchesNickAndInitialsIgnoringCaseAndDiacritics)
{
    auto picker = open();
    EXPECT_EQ(picker->items().size(), 300);
    EXPECT_FALSE(nicks(picker->items()).contains(QStringLiteral("张三丰"))); // beyond the first 300

    struct Case {
        QString typed;
        QStringList found;
    };
    const Case cases[] = {
        {QStringLiteral("tom"), {QStringLiteral("小明Tom")}}, // nick, other case
        {QStringLiteral("XMT"), {QStringLiteral("小明Tom")}}, // initials, other case
        {QStringLiteral("elo"), {QStringLiteral("Élodie")}},  // diacritics on the stored side
        {QStringLiteral("ÉLÔ"), {QStringLiteral("Élodie")}},  // and on the typed side
        {QStringLiteral("zsf"), {QStringLiteral("张三丰")}},  // a user the list does not show
        {QStringLiteral("%"), {QStringLiteral("100%真")}},    // pattern characters are literal
        {QStringLiteral("a_b"), {QStringLiteral("a_b")}},     {QStringLiteral("没有这个人"), {}},
    };
    for (const Case& c : cases) {
        // The search follows the edit at once; no event loop runs between typing and reading the
        // results. The picker is reused, so each search must replace the one before.
        picker->searchBar()->textField()->peerTextEdited(c.typed);
        EXPECT_EQ(nicks(picker->filteredItems()), c.found) << c.typed.toStdString();
        // The echo row first, then the matches.
        EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), c.found.size() + 1);
        EXPECT_EQ(rowText(*picker, 0), QStringLiteral("@") + c.typed);
    }

    // Picking: row 0 gives the typed text, row 1 the first match.
    picker->searchBar()->textField()->peerTextEdited(QStringLiteral("tom"));
    // Rows show the name with an at sign, but the delegate gets it without one: the row "@tom"
    // yields "tom".
    picker->didSelectRowAtIndexPath(*picker->tableView(), kit::IndexPath{0, 0});
    picker->didSelectRowAtIndexPath(*picker->tableView(), kit::IndexPath{0, 1});
    EXPECT_EQ(picks.picked, (QStringList{QStringLiteral("tom"), QStringLiteral("小明Tom")}));

    // Cleared: the whole list again, no echo row.
    picker->searchBar()->textField()->peerTextEdited(QString());
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 300);
    EXPECT_EQ(rowText(*picker, 0),
              QStringLiteral("@") + kit::str(picker->items().first().toMap(), QStringLiteral("nick")));

    // Without a delegate a pick does nothing.
    picker->setDelegate(nullptr);
    picker->didSelectRowAtIndexPath(*picker->tableView(), kit::IndexPath{0, 0});
    // Still the two picks from before, so the last selection reached nobody.
    EXPECT_EQ(picks.picked.size(), 2);
}

TEST(EmoticonPicker, GridOfTheTableInOrder)
{
    // The emoticon table, row by row as the grid shows it.
    const char16_t table[48] = {
        0xE415, 0xE056, 0xE414, 0xE405, 0xE106, 0xE418, 0xE417, 0xE40D, //
        0xE40A, 0xE404, 0xE105, 0xE409, 0xE40E, 0xE402, 0xE108, 0xE403, //
        0xE058, 0xE407, 0xE401, 0xE40F, 0xE40B, 0xE406, 0xE413, 0xE411, //
        0xE412, 0xE410, 0xE107, 0xE059, 0xE416, 0xE408, 0xE40C, 0xE11A, //
        0xE10C, 0xE022, 0xE023, 0xE00E, 0xE421, 0xE13C, 0xE00D, 0xE05A, //
        0xE011, 0xE003, 0xE111, 0xE032, 0xE34B, 0xE04A, 0xE04C, 0xE41D, //
    };
    Picks picks;
    auto picker = std::make_shared<FunnyFaceViewController>();
    picker->setDelegate(&picks);
    const auto& buttons = picker->view()->subviews();
    ASSERT_EQ(buttons.size(), 48u);
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(i);
        auto button = std::dynamic_pointer_cast<kit::Button>(buttons[size_t(i)]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), QRectF((i % 8) * 40, (i / 8) * 40, 40, 40));
        EXPECT_EQ(button->tag(), i);
        button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        ASSERT_EQ(picks.picked.size(), i + 1);
        EXPECT_EQ(picks.picked.back(), QString(QChar(table[i])));
    }
    EXPECT_TRUE(picker->shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation::Portrait));
    EXPECT_FALSE(picker->shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation::LandscapeLeft));
}

// Runs once with a real JPEG and once with bytes that do not decode. The second leaves the image
// empty, but the layout and the remove button must work all the same.
TEST(PicturePreview, ShowsThePictureAndRemovesOncePerTouch)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(800, 600, QImage::Format_RGB32).save(&buffer, "JPEG");
    for (const QByteArray& data : {jpeg, QByteArray("not a picture")}) {
        Picks picks;
        auto preview = std::make_shared<ImageUploadPreviewController>();
        preview->setImagePreviewData(data);
        preview->setDelegate(&picks);
        preview->view();
        // The picture is 800 by 600, yet its view stays a 380 point square with the button
        // directly below.
        EXPECT_EQ(preview->imageView()->frame(), QRectF(0, 0, 380, 380));
        EXPECT_EQ(bool(preview->imageView()->image()), data == jpeg);
        EXPECT_EQ(preview->removeButton()->frame().topLeft(), QPointF(0, 380));
        preview->removeButton()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
        // The recorder is new in each round, so exactly one removal must come from this one touch.
        EXPECT_EQ(picks.removals, 1);
    }
}

} // namespace
