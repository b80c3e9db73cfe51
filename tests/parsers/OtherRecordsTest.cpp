// Users, comments, counts, friendships, group lists, messages and the document rule.
#include "ParserTestSupport.h"

#include "QXTwitterCommentNumberLibXMLParser.h"
#include "QXTwitterCommentsLibXMLParser.h"
#include "QXTwitterErrorLibXMLParser.h"
#include "QXTwitterFriendShipLibXMLParser.h"
#include "QXTwitterMessagesLibXMLParser.h"
#include "QXTwitterMiscLibXMLParser.h"
#include "QXTwitterPmsUsersLibXMLParser.h"
#include "QXTwitterUserLibXMLParser.h"
#include "QXTwitterUserListsLibXMLParser.h"
#include "QXTwitterUsersLibXMLParser.h"

TEST(UserRecords, UsersAreFoundAtAnyDepthWithoutCursors)
{
    // The users sit two levels below the root, next to a cursor that must not become a record. The
    // nested post has an id of its own, 9, which must not overwrite the user's id 2.
    const QByteArray body = "<users_list><users><user><id>2</id><status><id>9</id>"
                            "<text> hi </text></status></user><user><id>3</id></user></users>"
                            "<next_cursor>12</next_cursor></users_list>";
    const QVariantList users = parseWith<QXTwitterUsersLibXMLParser>(body);
    ASSERT_EQ(users.size(), 2);
    const QVariantMap first = users[0].toMap();
    EXPECT_EQ(first.value("id"), "2");
    // A user's latest post follows the status rule (trimmed).
    EXPECT_EQ(first.value("status").toMap().value("text"), "hi");
    EXPECT_EQ(users[1].toMap().value("id"), "3");
}

TEST(UserRecords, SingleUserAndCorrespondents)
{
    const QVariantList user = parseWith<QXTwitterUserLibXMLParser>("<user><id>2</id><description/></user>");
    ASSERT_EQ(user.size(), 1);
    EXPECT_EQ(user[0].toMap(), (QVariantMap{{"id", "2"}, {"description", ""}}));
    // The user parser reads only a user root.
    EXPECT_TRUE(parseWith<QXTwitterUserLibXMLParser>("<users><user><id>2</id></user></users>").isEmpty());
    EXPECT_EQ(parseWith<QXTwitterPmsUsersLibXMLParser>("<direct_messages><user><id>4</id></user><user><id>5</id></user>"
                                                       "</direct_messages>")
                  .size(),
              2);
}

TEST(CommentRecords, CommentHoldsUserStatusAndSource)
{
    const QVariantList comments = parseWith<QXTwitterCommentsLibXMLParser>(fixture("comments_pretty.xml"));
    ASSERT_EQ(comments.size(), 1);
    const QVariantMap comment = comments[0].toMap();
    EXPECT_EQ(comment.value("id"), "88001");
    EXPECT_EQ(comment.value("text"), "说得对");
    EXPECT_EQ(comment.value("created_at"), "Tue Mar 05 11:00:00 +0800 2013");
    EXPECT_EQ(comment.value("user").toMap().value("screen_name"), "朋友");
    EXPECT_EQ(comment.value("source").toMap().value("a"), "Corvane HD");
    const QVariantMap status = comment.value("status").toMap();
    EXPECT_EQ(status.value("id"), "3551234567890123");
    EXPECT_EQ(status.value("user").toMap().value("screen_name"), "演示用户");
    EXPECT_EQ(QStringList(comment.keys()), QStringList({"created_at", "id", "source", "status", "text", "user"}));

    // A reply holding one comment at its root (sending a comment) gives nothing.
    EXPECT_TRUE(parseWith<QXTwitterCommentsLibXMLParser>("<comment><id>1</id></comment>").isEmpty());
}

TEST(CountRecords, UnreadAndPerStatusForms)
{
    const QVariantList unread = parseWith<QXTwitterCommentNumberLibXMLParser>(
        "<?xml version=\"1.0\"?>\n<count>\n  <comments>3</comments>\n  <mentions> 1 </mentions>\n"
        "  <followers>0</followers>\n</count>\n");
    ASSERT_EQ(unread.size(), 1);
    EXPECT_EQ(unread[0].toMap(), (QVariantMap{{"comments", "3"}, {"mentions", "1"}, {"followers", "0"}}));

    const QVariantList counts = parseWith<QXTwitterCommentNumberLibXMLParser>(
        "<counts><count><id>11</id><comments>2</comments><rt>5</rt></count>"
        "<count><id>12</id><comments>0</comments><rt>0</rt></count>"
        "<count><id>13</id><comments>7</comments><rt>1</rt></count></counts>");
    ASSERT_EQ(counts.size(), 3);
    EXPECT_EQ(counts[2].toMap(), (QVariantMap{{"id", "13"}, {"comments", "7"}, {"rt", "1"}}));
}

TEST(FriendshipRecords, SourceAndTargetAreFlatRecords)
{
    const QVariantList found = parseWith<QXTwitterFriendShipLibXMLParser>(
        "<relationship>\n <source><id>1</id><following>true</following></source>\n"
        " <target>\n  <id>2</id>\n  <followed_by> true </followed_by>\n </target>\n"
        " <note>x</note>\n</relationship>");
    ASSERT_EQ(found.size(), 1);
    const QVariantMap friendship = found[0].toMap();
    EXPECT_EQ(friendship.value("target").toMap(), (QVariantMap{{"id", "2"}, {"followed_by", "true"}}));
    EXPECT_EQ(friendship.value("source").toMap().value("following"), "true");
    EXPECT_EQ(friendship.value("note"), "x");
    EXPECT_FALSE(friendship.contains("text"));
}

TEST(GroupListRecords, ListsHoldOnlyGroups)
{
    const QVariantList found = parseWith<QXTwitterUserListsLibXMLParser>(fixture("lists_pretty.xml"));
    // One record stands for the whole reply, because the cursors have to travel together with the
    // groups they belong to.
    ASSERT_EQ(found.size(), 1);
    const QVariantMap record = found[0].toMap();
    EXPECT_EQ(record.value("next_cursor"), "0");
    EXPECT_EQ(record.value("previous_cursor"), "0");
    EXPECT_FALSE(record.contains("text"));
    const QVariantList lists = record.value("lists").toList();
    // Just the two groups: blanks or other nodes between them must not become entries of the list.
    ASSERT_EQ(lists.size(), 2);
    const QVariantMap first = lists[0].toMap();
    EXPECT_EQ(first.value("id"), "77");
    EXPECT_EQ(first.value("name"), "同学");
    // The owner is a nested user record, so the owner's names stay apart from the group's own
    // "name".
    EXPECT_EQ(first.value("user").toMap().value("screen_name"), "演示用户");
    // Untrimmed like a user record: blanks between elements land under "text".
    EXPECT_TRUE(first.value("text").toString().trimmed().isEmpty());
    EXPECT_EQ(lists[1].toMap().value("name"), "同事");
}

TEST(MessageRecords, SenderAndRecipientAreUsers)
{
    // This root is spelled with a hyphen, while the correspondents' reply above uses an
    // underscore; the messages inside are found all the same. Sender and recipient keep their own
    // ids, so the message's id 5 is not overwritten.
    const QVariantList messages = parseWith<QXTwitterMessagesLibXMLParser>(
        "<direct-messages><direct_message><id>5</id><text> hello </text>"
        "<sender><id>2</id></sender><recipient><id>3</id></recipient></direct_message>"
        "</direct-messages>");
    ASSERT_EQ(messages.size(), 1);
    const QVariantMap message = messages[0].toMap();
    EXPECT_EQ(message.value("text"), "hello");
    EXPECT_EQ(message.value("sender").toMap().value("id"), "2");
    EXPECT_EQ(message.value("recipient").toMap().value("id"), "3");
}

TEST(DocumentRule, RootNameWithItsTrimmedText)
{
    // A reply body and the complete record it should give. The record has a single key, the name
    // of the root element.
    struct Case {
        QByteArray body;
        QVariantMap expected;
    };
    const Case cases[] = {
        // clang-format off
        {"<result>true</result>", {{"result", "true"}}},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result>\n  false\n</result>\n",
         {{"result", "false"}}},
        // Child elements are not the root's own text.
        {"<hash><id>1</id></hash>", {{"hash", ""}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        const QVariantList found = parseWith<QXTwitterMiscLibXMLParser>(c.body);
        // Ends the test before found[0] is read, as that would be out of range for an empty list.
        // The body is printed to tell the cases apart.
        ASSERT_EQ(found.size(), 1) << c.body.constData();
        EXPECT_EQ(found[0].toMap(), c.expected) << c.body.constData();
    }
    // An empty body has no root to name a record after, so the list is empty rather than holding
    // an empty record.
    EXPECT_TRUE(parseWith<QXTwitterMiscLibXMLParser>("").isEmpty());
}

TEST(ErrorRecords, ErrorDocumentIsFlat)
{
    const QVariantList found = parseWith<QXTwitterErrorLibXMLParser>(
        "<hash>\n  <request>/statuses/update.xml</request>\n  <error_code>400</error_code>\n"
        "  <error>40025:Error: repeated text!</error>\n</hash>");
    ASSERT_EQ(found.size(), 1);
    // Each child gives one entry under its own name, and the code stays the text "400". The
    // message keeps its "40025:" prefix and both colons, so splitting it is left to whoever reads
    // the record.
    EXPECT_EQ(found[0].toMap(), (QVariantMap{{"request", "/statuses/update.xml"},
                                             {"error_code", "400"},
                                             {"error", "40025:Error: repeated text!"}}));
}
