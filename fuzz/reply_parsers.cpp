// Every reply parser of the microblog engine on hostile bytes. The first byte chooses the parser
// (the engine chooses it by the request, never by the reply), the rest is the reply body. Each
// parser must report exactly one success inside the creating call, with what it kept, and build
// records only of texts, records and lists of records.
#include "FuzzCheck.h"

#include "QXTwitterAddressInfoLibXMLParser.h"
#include "QXTwitterCommentNumberLibXMLParser.h"
#include "QXTwitterCommentsLibXMLParser.h"
#include "QXTwitterErrorLibXMLParser.h"
#include "QXTwitterFriendShipLibXMLParser.h"
#include "QXTwitterMessagesLibXMLParser.h"
#include "QXTwitterMiscLibXMLParser.h"
#include "QXTwitterParserDelegate.h"
#include "QXTwitterPmsUsersLibXMLParser.h"
#include "QXTwitterRemarkNameLibXMLParser.h"
#include "QXTwitterSearchTrendsLibXMLParser.h"
#include "QXTwitterSearchUsersLibXMLParser.h"
#include "QXTwitterStatusesLibXMLParser.h"
#include "QXTwitterSuggestionsAtUsersLibXMLParser.h"
#include "QXTwitterUserLibXMLParser.h"
#include "QXTwitterUserListsLibXMLParser.h"
#include "QXTwitterUserTrendsLibXMLParser.h"
#include "QXTwitterUsersLibXMLParser.h"
#include "QXTwitterVersionLibXMLParser.h"

#include <net/OAuth.h>

#include <QUrl>

namespace {

// Takes the place of the engine as delegate: it counts the outcomes and keeps the reported list,
// so that run() can hold both against what the parser itself says.
struct Recorder : QXTwitterParserDelegate {
    int successes = 0;
    int failures = 0;
    QVariantList objects;
    void parsingSucceededForRequest(const QString&, int, const QVariantList& parsed) override
    {
        ++successes;
        objects = parsed;
    }
    void parsingFailedForRequest(const QString&, int, const QString&) override { ++failures; }
};

// Walks a parsed value recursively. The depth grows by one for each container entered, so a list
// of records inside a record costs two levels: record 0, list 1, inner record 2, its text 3. The
// limit is tested before the type, which also bounds this function's own recursion.
void checkShape(const QVariant& value, int depth)
{
    FUZZ_CHECK(depth < 64);
    switch (value.typeId()) {
    case QMetaType::QString: return;
    case QMetaType::QVariantMap:
        for (const QVariant& inner : value.toMap())
            checkShape(inner, depth + 1);
        return;
    case QMetaType::QVariantList:
        for (const QVariant& inner : value.toList()) {
            // Stricter than the call below, which would accept a text or another list: directly
            // inside a list only records may stand.
            FUZZ_CHECK(inner.typeId() == QMetaType::QVariantMap);
            checkShape(inner, depth + 1);
        }
        return;
    // A string literal is a non-null pointer, so its negation is false and the check always fails
    // here, printing the sentence as the failed condition.
    default: FUZZ_CHECK(!"a record holds only texts, records and lists of records");
    }
}

template <class Parser> void run(const QByteArray& body)
{
    // Declared before the parser, so that it is destroyed after it; the parser was handed this
    // address.
    Recorder recorder;
    const auto parser = Parser::parserWithXML(body, &recorder, QStringLiteral("fuzz"), 1, 0,
                                              QUrl(QStringLiteral("http://127.0.0.1:18080/x.xml")));
    // No event loop runs between the creation and this line, so a parser that reported later, or
    // twice, would fail here.
    FUZZ_CHECK(recorder.successes == 1);
    FUZZ_CHECK(recorder.failures == 0);
    FUZZ_CHECK(parser->parsedObjects() == recorder.objects);
    for (const QVariant& record : recorder.objects) {
        // checkShape() alone would let a bare text or list pass at the top level.
        FUZZ_CHECK(record.typeId() == QMetaType::QVariantMap);
        checkShape(record, 0);
    }
}

using Run = void (*)(const QByteArray&);
// The position is what the first input byte selects, so reordering or adding entries changes which
// parser a saved input reaches. With these 19 entries a first byte of 45 gives 45 % 20 = 5, the
// user lists parser, and 39 gives 19, the token reader.
constexpr Run kParsers[] = {
    run<QXTwitterStatusesLibXMLParser>,
    run<QXTwitterUsersLibXMLParser>,
    run<QXTwitterUserLibXMLParser>,
    run<QXTwitterMessagesLibXMLParser>,
    run<QXTwitterMiscLibXMLParser>,
    run<QXTwitterUserListsLibXMLParser>,
    run<QXTwitterFriendShipLibXMLParser>,
    run<QXTwitterUserTrendsLibXMLParser>,
    run<QXTwitterSearchTrendsLibXMLParser>,
    run<QXTwitterSearchUsersLibXMLParser>,
    run<QXTwitterPmsUsersLibXMLParser>,
    run<QXTwitterSuggestionsAtUsersLibXMLParser>,
    run<QXTwitterCommentNumberLibXMLParser>,
    run<QXTwitterCommentsLibXMLParser>,
    run<QXTwitterErrorLibXMLParser>,
    run<QXTwitterAddressInfoLibXMLParser>,
    run<QXTwitterRemarkNameLibXMLParser>,
    run<QXTwitterVersionLibXMLParser>,
    run<QXTwitterLibXMLParser>,
};
constexpr std::size_t kParserCount = sizeof(kParsers) / sizeof(kParsers[0]);

// The token reply is a form-encoded body, not XML; it takes the last choice.
void runTokenReader(const QByteArray& body)
{
    // Invalid UTF-8 becomes replacement characters, so any body yields a text. No property of the
    // token is checked; the reader only has to get through.
    const kit::OAuthToken token = kit::OAuthToken::fromHTTPResponseBody(QString::fromUtf8(body));
    (void)token.key().size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Without a first byte there is nothing to choose by, and data[0] would read past the input.
    if (size == 0)
        return 0;
    const std::size_t choice = data[0] % (kParserCount + 1);
    // An input of one byte gives an empty body, which is still run through the chosen parser.
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (choice == kParserCount)
        runTokenReader(body);
    else
        kParsers[choice](body);
    return 0;
}
