// Cost of turning a 200-status home timeline reply into records, against the floor of reading
// the same bytes with libxml2 and walking the same nodes once through XPath; and the companion
// parser on replies whose one text comes in many pieces (entity references, CDATA sections).
// BM_SideBySide runs the floor and the records (letting the previous reply's records go included,
// as a panel does when the next reply replaces them) in turns and reports the ratio of medians;
// also beside a floor read with the one libxml2 option the records add (short texts kept in their
// nodes), which the plain floor leaves out.
#include "../Floors.h"
#include "../Percentile.h"
#include "MyNetEngineParser.h"
#include "QXTwitterParserDelegate.h"
#include "QXTwitterStatusesLibXMLParser.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <random>
#include <vector>

namespace {

constexpr int kStatuses = 200;

QString pick(std::mt19937& random, const QStringList& items) { return items[int(random() % unsigned(items.size()))]; }

QString chineseText(std::mt19937& random, int length)
{
    static const QString common =
        QStringLiteral("的一是不了人我在有他这为之大来以个中上们到说国和地也子时道出而要于就下得可你年生自会"
                       "那后能对着事其里所去行过家十用发天如然作方成者多日都三小军二无同么经法当起与好看学进种"
                       "将还分此心前面又定见只主没公从今天气真不错周末一起去吃饭吧");
    QString text;
    for (int i = 0; i < length; ++i) {
        text += common[int(random() % unsigned(common.size()))];
        if (i % 17 == 16)
            text += QStringLiteral("，");
    }
    return text;
}

QString userElement(std::mt19937& random, qint64 id, const QString& indent)
{
    const QString name = chineseText(random, 2 + int(random() % 5));
    QString x;
    auto line = [&](const char* key, const QString& value) {
        x += indent + "  <" + key + ">" + value + "</" + key + ">\n";
    };
    x += indent + "<user>\n";
    line("id", QString::number(id));
    line("screen_name", name);
    line("name", name);
    line("province", QString::number(11 + random() % 60));
    line("city", QString::number(1 + random() % 20));
    line("location", pick(random, {"北京 海淀区", "上海 浦东新区", "广东 广州", "浙江 杭州"}));
    line("description", chineseText(random, 10 + int(random() % 30)));
    line("url", "http://127.0.0.1:18080/u/" + QString::number(id));
    line("profile_image_url", "http://127.0.0.1:18080/avatar/" + QString::number(id) + "/50");
    line("domain", "");
    line("gender", random() % 2 ? "m" : "f");
    line("followers_count", QString::number(random() % 100000));
    line("friends_count", QString::number(random() % 2000));
    line("statuses_count", QString::number(random() % 20000));
    line("favourites_count", QString::number(random() % 500));
    line("created_at", "Fri Aug 28 00:00:00 +0800 2009");
    line("following", "false");
    line("verified", random() % 5 ? "false" : "true");
    line("allow_all_act_msg", "false");
    line("geo_enabled", "true");
    x += indent + "</user>\n";
    return x;
}

QString statusElement(std::mt19937& random, const char* tag, qint64 id, const QString& indent, bool mayQuote)
{
    QString x;
    auto line = [&](const char* key, const QString& value) {
        x += indent + "  <" + key + ">" + value + "</" + key + ">\n";
    };
    x += indent + "<" + tag + ">\n";
    line("created_at", "Tue Mar 05 10:" + QString::number(10 + random() % 50) + ":31 +0800 2013");
    line("id", QString::number(id));
    // clang-format off
    line("text", chineseText(random, 20 + int(random() % 120)) + " @" + chineseText(random, 3)
                     + " http://127.0.0.1:18080/t/" + QString::number(id % 100000));
    x += indent + "  <source>\n" + indent
         + "    <a href=\"http://127.0.0.1:18080/client\">Corvane HD</a>\n" + indent
         + "  </source>\n";
    // clang-format on
    line("favorited", "false");
    line("truncated", "false");
    line("in_reply_to_status_id", "");
    line("in_reply_to_user_id", "");
    line("in_reply_to_screen_name", "");
    if (random() % 3 == 0) {
        const QString pic = QString::number(id, 16);
        line("thumbnail_pic", "http://127.0.0.1:18080/pic/thumbnail/" + pic + ".jpg");
        line("bmiddle_pic", "http://127.0.0.1:18080/pic/bmiddle/" + pic + ".jpg");
        line("original_pic", "http://127.0.0.1:18080/pic/large/" + pic + ".jpg");
    }
    if (random() % 8 == 0) {
        // clang-format off
        x += indent + "  <geo>\n" + indent + "    <georss:point>39.98 116.30</georss:point>\n"
             + indent + "  </geo>\n";
        // clang-format on
    }
    x += userElement(random, 1000000000 + qint64(random() % 5000), indent + "  ");
    if (mayQuote && random() % 3 == 0)
        x += statusElement(random, "retweeted_status", id - 977, indent + "  ", false);
    x += indent + "</" + tag + ">\n";
    return x;
}

QByteArray homeTimelineReply()
{
    std::mt19937 random(20130305);
    QString x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<statuses>\n";
    for (int i = 0; i < kStatuses; ++i)
        x += statusElement(random, "status", 3551234567890123 - i * 31, "  ", true);
    x += "</statuses>\n";
    return x.toUtf8();
}

const QByteArray& reply()
{
    static const QByteArray bytes = homeTimelineReply();
    return bytes;
}

struct KeepingDelegate : QXTwitterParserDelegate {
    QVariantList records;
    void parsingSucceededForRequest(const QString&, int, const QVariantList& parsed) override { records = parsed; }
    void parsingFailedForRequest(const QString&, int, const QString&) override {}
};

void BM_BareLibxml2Walk(benchmark::State& state)
{
    const QByteArray& bytes = reply();
    for (auto _ : state)
        benchmark::DoNotOptimize(bareLibxml2Walk(bytes));
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}

// `dropRecords`: whether letting the previous reply's records go counts too. A panel keeps its
// records for a while, so the first figure is the parse alone.
void statusRecords(benchmark::State& state, bool dropRecords)
{
    const QByteArray& bytes = reply();
    KeepingDelegate delegate;
    const QString identifier = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    for (auto _ : state) {
        if (!dropRecords) {
            state.PauseTiming();
            delegate.records.clear();
            state.ResumeTiming();
        }
        QXTwitterStatusesLibXMLParser::parserWithXML(bytes, &delegate, identifier, 1, 0, QUrl());
        benchmark::DoNotOptimize(delegate.records.size());
    }
    if (delegate.records.size() != kStatuses)
        state.SkipWithError("the reply did not give 200 records");
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["reply_KiB"] = double(bytes.size()) / 1024;
}

void BM_StatusRecords(benchmark::State& state) { statusRecords(state, false); }

void BM_StatusRecordsAndDropping(benchmark::State& state) { statusRecords(state, true); }

// A configuration reply of about `size` bytes whose one value repeats `piece`.
QByteArray piecedCompanionReply(const QByteArray& piece, int size)
{
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"E\">]><r><ret><v>";
    const int count = size / int(piece.size());
    xml.reserve(xml.size() + count * piece.size() + 32);
    for (int i = 0; i < count; ++i)
        xml += piece;
    return xml + "</v></ret></r>";
}

void BM_CompanionPiecedText(benchmark::State& state, const char* piece, int size)
{
    const QByteArray bytes = piecedCompanionReply(piece, size);
    qsizetype length = 0;
    for (auto _ : state) {
        const auto info = MyNetEngineParser::parseGeneralInfo(bytes);
        length = info ? info->value(QStringLiteral("v")).toString().size() : 0;
        benchmark::DoNotOptimize(length);
    }
    if (length == 0)
        state.SkipWithError("the reply gave no text");
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["reply_KiB"] = double(bytes.size()) / 1024;
}

} // namespace

BENCHMARK_CAPTURE(BM_CompanionPiecedText, entity_refs_512KiB, "&e;", 512 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompanionPiecedText, entity_refs_and_text_512KiB, "&e;x", 512 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CompanionPiecedText, cdata_and_text_1700KiB, "<![CDATA[c]]>x", 1700 * 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibxml2Walk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusRecordsAndDropping)->Unit(benchmark::kMillisecond);

// The floor and the records (with the release) in turns of a few runs each, so both see the same
// load on the machine; each turn starts with one run left out, so neither is charged with what the
// other left to the allocator.
void BM_SideBySide(benchmark::State& state)
{
    constexpr int kTurn = 5;
    const QByteArray& bytes = reply();
    KeepingDelegate delegate;
    const QString identifier = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
    std::vector<double> floors, compactFloors, records;
    QElapsedTimer timer;
    for (auto _ : state) {
        for (int i = 0; i <= kTurn; ++i) {
            timer.start();
            benchmark::DoNotOptimize(bareLibxml2Walk(bytes));
            if (i > 0)
                floors.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i <= kTurn; ++i) {
            timer.start();
            benchmark::DoNotOptimize(bareLibxml2Walk(bytes, "/statuses/status", XML_PARSE_COMPACT));
            if (i > 0)
                compactFloors.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        for (int i = 0; i <= kTurn; ++i) {
            timer.start();
            QXTwitterStatusesLibXMLParser::parserWithXML(bytes, &delegate, identifier, 1, 0, QUrl());
            if (i > 0)
                records.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    const double floor = percentile(floors, 0.5);
    const double recordsMs = percentile(records, 0.5);
    state.counters["floor_ms"] = floor;
    state.counters["records_ms"] = recordsMs;
    state.counters["ratio"] = recordsMs / floor;
    const double compactFloor = percentile(compactFloors, 0.5);
    state.counters["floor_compact_ms"] = compactFloor;
    state.counters["ratio_to_compact"] = recordsMs / compactFloor;
}
BENCHMARK(BM_SideBySide)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_MAIN();
