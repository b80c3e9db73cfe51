// The post detail's page: texts from the service stay text (escaped before they are linked, the
// three link rules in one pass), links and pictures only for web addresses, the template filled
// in one pass; the picture links and profile links the page hands back; the app-store rule of the
// web viewer.
#include "detail/StackedWebPageViewerController.h"
#include "detail/WeiboDetailPage.h"
#include "detail/WeiboDetailViewController.h"

#include <gtest/gtest.h>

namespace {

// These tests check plain functions that turn a post into HTML and read links back out of it, with
// no page loaded. On the way out, linkedText escapes and links a text, pageObjects builds the
// pieces of the page from a post, and fillTemplate sets such pieces into a template. On the way
// back, pictureAddressOfLink and isProfileLink recognise the links written by the first two. This
// base address begins every name link ("/n/") and topic link ("/k/"), and a profile link is
// recognised by comparing with it.
const QString kBase = QStringLiteral("http://site.test");

TEST(DetailPage, TextIsEscapedThenLinkedInOnePass)
{
    struct Case {
        const char* name;
        QString text;
        QString html;
    };
    const Case cases[] = {
        // clang-format off
        {"plain Chinese", QStringLiteral("今天天气很好"), QStringLiteral("今天天气很好")},
        {"script", QStringLiteral("<script>window.x=1</script>"),
         QStringLiteral("&lt;script&gt;window.x=1&lt;/script&gt;")},
        {"img onerror", QStringLiteral("<img src=x onerror=alert(1)>"),
         QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")},
        {"quote breaking an attribute", QStringLiteral("a' onmouseover='x\" b"),
         QStringLiteral("a&apos; onmouseover=&apos;x&quot; b")},
        {"entities decoded, then escaped", QStringLiteral("&lt;b&gt; &amp;"), QStringLiteral("&lt;b&gt; &amp;")},
        {"address", QStringLiteral("看 http://a.test/p_1-2.html 吧"),
         QStringLiteral("看 <a href='http://a.test/p_1-2.html'>http://a.test/p_1-2.html</a> 吧")},
        {"no host, no link", QStringLiteral("httpfoo http:"), QStringLiteral("httpfoo http:")},
        {"name", QStringLiteral("@名字-1 你好"),
         QStringLiteral("<a href='http://site.test/n/%E5%90%8D%E5%AD%97-1'>@名字-1</a> 你好")},
        {"topic with an address inside stays one link",
         QStringLiteral("#话题 http://a.test/x #后"),
         QStringLiteral("<a href='http://site.test/k/%E8%AF%9D%E9%A2%98%20http%3A%2F%2Fa.test%2Fx%20'>#话题 "
                        "http://a.test/x #</a>后")},
        {"topic with markup characters", QStringLiteral("#<b>#"),
         QStringLiteral("<a href='http://site.test/k/%3Cb%3E'>#&lt;b&gt;#</a>")},
        {"a format marker is text", QStringLiteral("100%@ %1 %%"), QStringLiteral("100%@ %1 %%")},
        {"emoticons as the standard emoji the rows draw", QStringLiteral("[哈哈][GOOD] [心]"),
         QString::fromUcs4(U"\U0001F604\U0001F44D \u2764\uFE0F")},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WeiboDetailPage::linkedText(c.text, kBase), c.html);
    }
    // A base that is no web address makes no name or topic links.
    EXPECT_EQ(WeiboDetailPage::linkedText(QStringLiteral("@a #b#"), QStringLiteral("javascript:x")),
              QStringLiteral("@a #b#"));
}

QVariantMap status(const QString& text)
{
    QVariantMap user{{"screen_name", "作者<b>"}, {"profile_image_url", "http://img.test/a.jpg"}, {"id", "7"}};
    return QVariantMap{{"id", "42"},
                       {"text", text},
                       {"user", user},
                       {"source", QVariantMap{{"a", "网页"}, {"href", "javascript:alert(1)"}}}};
}

TEST(DetailPage, ObjectsOfThePage)
{
    QVariantMap plain = status(QStringLiteral("正文"));
    QStringList objects = WeiboDetailPage::pageObjects(plain, kBase, QStringLiteral("loading.gif"));
    ASSERT_EQ(objects.size(), 6);
    EXPECT_EQ(objects[0], QStringLiteral("<a href='http://site.test/n/%E4%BD%9C%E8%80%85%3Cb%3E'><img "
                                         "src=\"http://img.test/a.jpg\" class=\"avatar\" /></a>"));
    EXPECT_EQ(objects[1], QStringLiteral("作者&lt;b&gt;"));
    EXPECT_EQ(objects[3], QStringLiteral("正文  "));
    EXPECT_EQ(objects[4], QString());
    // A javascript: source gets no link, only its name.
    EXPECT_EQ(objects[5], QStringLiteral("网页"));

    // The picture block comes after the text; the quoted post's picture inside the quote block.
    QVariantMap withPictures = plain;
    withPictures.insert("bmiddle_pic", "http://img.test/bmiddle/p.jpg");
    withPictures.insert("retweeted_status", QVariantMap{{"text", "引用"},
                                                        {"bmiddle_pic", "http://img.test/bmiddle/q.jpg"},
                                                        {"user", QVariantMap{{"screen_name", "乙"}}}});
    objects = WeiboDetailPage::pageObjects(withPictures, kBase, QStringLiteral("loading.gif"));
    EXPECT_TRUE(objects[3].startsWith(QStringLiteral("正文  <div id='weiboThumb'")));
    EXPECT_TRUE(objects[3].contains(QStringLiteral("<a href='viewpic://http://img.test/bmiddle/p.jpg'>")));
    EXPECT_TRUE(
        objects[4].startsWith(QStringLiteral("<div class=\"cite\"><div class=\"cite_article\"><a "
                                             "href='http://site.test/n/%E4%B9%99'>@乙</a>: 引用<div id='weiboThumb'")));
    EXPECT_TRUE(objects[4].contains(QStringLiteral("src='http://img.test/bmiddle/q.jpg'")));

    // Pictures only from web addresses, and their address never leaves the attribute.
    EXPECT_EQ(WeiboDetailPage::makeImgDivHtml(QStringLiteral("javascript:alert(1)"), "x"), QString());
    EXPECT_EQ(WeiboDetailPage::makeImgDivHtml(QStringLiteral("file:///etc/passwd"), "x"), QString());
    const QString quoted = WeiboDetailPage::makeImgDivHtml(QStringLiteral("http://img.test/a'b.jpg"), "x");
    EXPECT_TRUE(quoted.contains(QStringLiteral("src='http://img.test/a&apos;b.jpg'"))) << quoted.toStdString();
}

TEST(DetailPage, TemplateIsFilledInOnePass)
{
    // The first "%@" becomes "a%@b", and the marker inside it is not filled again, or it would use
    // up the next object. The second object, "%%", stays doubled, while the template's own "%%"
    // becomes a single "%". The last marker then gets "c".
    EXPECT_EQ(WeiboDetailPage::fillTemplate(QStringLiteral("<%@|%@|%%|%@>"), {"a%@b", "%%", "c"}),
              QStringLiteral("<a%@b|%%|%|c>"));
    // Missing objects leave their places empty.
    EXPECT_EQ(WeiboDetailPage::fillTemplate(QStringLiteral("%@-%@"), {"x"}), QStringLiteral("x-"));
}

TEST(DetailPage, PictureLinksAndProfileLinks)
{
    struct Case {
        const char* link;
        const char* picture;
    };
    // The address is accepted with or without the colon after http or https, and comes back with
    // it. "/bmiddle/" turns into "/large/", so the link opens the larger picture. Another scheme,
    // a missing host or a link that is not "viewpic" gives an empty string.
    for (const Case& c : {Case{"viewpic://http//img.test/bmiddle/a.jpg", "http://img.test/large/a.jpg"},
                          Case{"viewpic://http://img.test/bmiddle/a.jpg", "http://img.test/large/a.jpg"},
                          Case{"viewpic://https//img.test/bmiddle/a.jpg", "https://img.test/large/a.jpg"},
                          Case{"viewpic://javascript:alert(1)", ""}, Case{"viewpic://file:///etc/passwd", ""},
                          Case{"viewpic://http//", ""}, Case{"comment://", ""}}) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(WeiboDetailViewController::pictureAddressOfLink(QString::fromLatin1(c.link)),
                  QString::fromLatin1(c.picture));
    }

    QString name;
    // The name is handed back still percent-encoded, exactly as it stands in the link. The last
    // argument may be left out when only the answer matters, as in the calls further down.
    EXPECT_TRUE(WeiboDetailViewController::isProfileLink(QUrl("http://site.test/n/%E5%90%8D"), kBase, &name));
    EXPECT_EQ(name, QStringLiteral("%E5%90%8D"));
    // A "%" of the name itself arrives escaped and is unescaped once, by the profile panel.
    EXPECT_TRUE(WeiboDetailViewController::isProfileLink(QUrl("http://site.test/n/a%2541"), kBase, &name));
    // Decoding once gives "a%41", the real name; decoding here as well would turn that into "aA",
    // another user.
    EXPECT_EQ(name, QStringLiteral("a%2541"));
    // Each of these differs from a profile link in one thing: the host, the "/k/" path of a topic,
    // and the port.
    EXPECT_FALSE(WeiboDetailViewController::isProfileLink(QUrl("http://other.test/n/a"), kBase));
    EXPECT_FALSE(WeiboDetailViewController::isProfileLink(QUrl("http://site.test/k/a"), kBase));
    EXPECT_FALSE(WeiboDetailViewController::isProfileLink(QUrl("http://site.test:81/n/a"), kBase));
}

TEST(WebPageViewer, AppStoreHostIsComparedWhole)
{
    const QString store = QStringLiteral("apps.store.example");
    struct Case {
        const char* address;
        bool store;
    };
    for (const Case& c :
         {Case{"https://apps.store.example/app/1", true}, Case{"http://APPS.store.example/x", true},
          Case{"https://eu.apps.store.example/x", true}, Case{"https://apps.store.example.evil.test/x", false},
          Case{"https://evil.test/?u=apps.store.example", false}, Case{"https://notapps.store.example/x", false},
          Case{"not an address", false}}) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(StackedWebPageViewerController::isAppStoreAddress(QString::fromLatin1(c.address), store), c.store);
    }
}

} // namespace
