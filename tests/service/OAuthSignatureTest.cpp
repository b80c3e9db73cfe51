// The stand-in's own OAuth 1.0 signature code, checked against the examples published in
// RFC 5849, and its request check (consumer, token, timestamp window, nonce).
#include "OAuthSignature.h"
#include "ErrorCodes.h"
#include "OAuthVerifier.h"

#include <gtest/gtest.h>

using namespace service;

namespace {

// RFC 5849, section 3.4.1.1: the request whose base string the RFC spells out.
TEST(OAuthSignature, BaseStringOfTheRfcExample)
{
    oauth::Parameters params = oauth::parseFormEncoded("b5=%3D%253D&a3=a&c%40=&a2=r%20b");
    params += oauth::parseFormEncoded("c2&a3=2+q");
    oauth::Parameters header;
    ASSERT_TRUE(oauth::parseAuthorizationHeader(
        "OAuth realm=\"Example\", oauth_consumer_key=\"9djdj82h48djs9d2\", oauth_token=\"kkk9d7dh3k39sjv7\", "
        "oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"137131201\", oauth_nonce=\"7d8f3e4a\", "
        "oauth_signature=\"bYT5CMsGcbgUdFHObYMEfcx6bsw%3D\"",
        &header));
    for (const auto& p : header)
        if (p.first != QLatin1String("realm") && p.first != QLatin1String("oauth_signature"))
            params.append(p);

    EXPECT_EQ(oauth::normalizedParameters(params),
              "a2=r%20b&a3=2%20q&a3=a&b5=%3D%253D&c%40=&c2=&oauth_consumer_key=9djdj82h48djs9d2&oauth_nonce=7d8f3e4a"
              "&oauth_signature_method=HMAC-SHA1&oauth_timestamp=137131201&oauth_token=kkk9d7dh3k39sjv7");
    EXPECT_EQ(
        oauth::signatureBaseString("POST", oauth::baseStringUri("http", "example.com", "/request"), params),
        "POST&http%3A%2F%2Fexample.com%2Frequest&a2%3Dr%2520b%26a3%3D2%2520q%26a3%3Da%26b5%3D%253D%25253D%26c%2540%3D"
        "%26c2%3D%26oauth_consumer_key%3D9djdj82h48djs9d2%26oauth_nonce%3D7d8f3e4a%26oauth_signature_method%3DHMAC-"
        "SHA1%26oauth_timestamp%3D137131201%26oauth_token%3Dkkk9d7dh3k39sjv7");
}

// RFC 5849, section 3.4.1.2.
TEST(OAuthSignature, BaseStringUriDropsDefaultPortsOnly)
{
    EXPECT_EQ(oauth::baseStringUri("http", "EXAMPLE.COM:80", "/r%20v/X"), "http://example.com/r%20v/X");
    EXPECT_EQ(oauth::baseStringUri("https", "www.example.net:8080", "/"), "https://www.example.net:8080/");
    EXPECT_EQ(oauth::baseStringUri("https", "127.0.0.1:443", "/oauth/access_token"),
              "https://127.0.0.1/oauth/access_token");
    EXPECT_EQ(oauth::baseStringUri("http", "127.0.0.1:18080", "/statuses/home_timeline.xml"),
              "http://127.0.0.1:18080/statuses/home_timeline.xml");
}

// RFC 5849, section 1.2: the temporary-credentials request (consumer only) and the protected
// resource request (consumer and token), with the signatures the RFC publishes.
TEST(OAuthSignature, HmacSha1OfTheRfcExamples)
{
    const oauth::Parameters initiate = {{"oauth_consumer_key", "dpf43f3p2l4k3l03"},
                                        {"oauth_signature_method", "HMAC-SHA1"},
                                        {"oauth_timestamp", "137131200"},
                                        {"oauth_nonce", "wIjqoS"},
                                        {"oauth_callback", "http://printer.example.com/ready"}};
    EXPECT_EQ(
        oauth::hmacSha1Signature(oauth::signatureBaseString("POST", "https://photos.example.net/initiate", initiate),
                                 "kd94hf93k423kf44", ""),
        "74KNZJeDHnMBp0EMJ9ZHt/XKycU=");

    oauth::Parameters photos = oauth::parseFormEncoded("file=vacation.jpg&size=original");
    // clang-format off
    photos += oauth::Parameters{{"oauth_consumer_key", "dpf43f3p2l4k3l03"}, {"oauth_token", "nnch734d00sl2jdk"},
                                {"oauth_signature_method", "HMAC-SHA1"},    {"oauth_timestamp", "137131202"},
                                // clang-format on
                                {"oauth_nonce", "chapoH"}};
    EXPECT_EQ(oauth::hmacSha1Signature(oauth::signatureBaseString("GET", "http://photos.example.net/photos", photos),
                                       "kd94hf93k423kf44", "pfkkdhi9sl3r4s00"),
              "MdpQcU8iPSUjWoN/UDMsK2sui9I=");
}

TEST(OAuthSignature, FormDecodingReadsPlusPercentAndBareNames)
{
    const oauth::Parameters p = oauth::parseFormEncoded("a=%E4%BD%A0+b&c&d=%26%3D&&e=");
    // Of the five pieces between the ampersands one is empty and gives no parameter, which leaves
    // four.
    ASSERT_EQ(p.size(), 4);
    EXPECT_EQ(p[0], (oauth::Parameter{"a", QStringLiteral("你 b")}));
    EXPECT_EQ(p[1].first, "c");
    EXPECT_TRUE(p[1].second.isEmpty());
    // The text is split before it is decoded, so an escaped "&" or "=" stays part of the value.
    EXPECT_EQ(p[2], (oauth::Parameter{"d", "&="}));
    EXPECT_EQ(p[3].first, "e");
}

TEST(OAuthSignature, UnreadableAuthorizationHeadersAreRefused)
{
    oauth::Parameters p;
    EXPECT_FALSE(oauth::parseAuthorizationHeader("Basic dXNlcjpwYXNz", &p));
    EXPECT_FALSE(oauth::parseAuthorizationHeader("OAuth oauth_nonce=\"unterminated", &p));
    // A value without quotes and a comma without a space are both accepted.
    EXPECT_TRUE(oauth::parseAuthorizationHeader("OAuth oauth_nonce=\"a%20b\",oauth_version=1.0", &p));
    // All three calls were given the same list, so a size of 2 also shows that the refused headers
    // left nothing in it.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].second, "a b");
    EXPECT_EQ(p[1].second, "1.0");
}

// The RFC's protected-resource request as the verifier sees it.
class OAuthVerifierTest : public ::testing::Test {
protected:
    qint64 now = 137131202;
    OAuthVerifier verifier{"dpf43f3p2l4k3l03", "kd94hf93k423kf44",
                           [](const QString& token) -> std::optional<QString> {
                               if (token == QLatin1String("nnch734d00sl2jdk"))
                                   return QStringLiteral("pfkkdhi9sl3r4s00");
                               return std::nullopt;
                           },
                           [this] { return now; }};

    static SignedRequest photosRequest(const QByteArray& signature = "MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D",
                                       const QByteArray& token = "nnch734d00sl2jdk")
    {
        return SignedRequest{"GET",
                             "http://photos.example.net/photos",
                             oauth::parseFormEncoded("file=vacation.jpg&size=original"),
                             {},
                             "OAuth realm=\"Photos\", oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_token=\"" + token +
                                 "\", oauth_signature_method=\"HMAC-SHA1\", oauth_timestamp=\"137131202\", "
                                 "oauth_nonce=\"chapoH\", oauth_signature=\"" +
                                 signature + "\""};
    }
};

TEST_F(OAuthVerifierTest, AcceptsTheRfcRequestOnceOnly)
{
    const OAuthVerdict first = verifier.verify(photosRequest(), true);
    EXPECT_TRUE(first.accepted) << first.reason.toStdString();
    EXPECT_EQ(first.token, "nnch734d00sl2jdk");
    const OAuthVerdict replay = verifier.verify(photosRequest(), true);
    EXPECT_FALSE(replay.accepted);
    EXPECT_EQ(replay.errorCode, errors::NonceUsed);
}

TEST_F(OAuthVerifierTest, RefusesWhatDoesNotMatch)
{
    struct Case {
        const char* name;
        SignedRequest request;
        qint64 clock;
        int errorCode;
    };
    // These variants keep the original signature, so the base string built from the changed
    // request no longer matches what was signed.
    SignedRequest changedQuery = photosRequest();
    changedQuery.query = oauth::parseFormEncoded("file=vacation.jpg&size=small");
    SignedRequest otherMethod = photosRequest();
    otherMethod.method = "POST";
    SignedRequest noHeader = photosRequest();
    noHeader.authorization.clear();
    // The timestamp cases move the clock instead of the request, since the timestamp is signed and
    // changing it would break the signature first. They lie one second past the window on either
    // side.
    const Case cases[] = {
        // clang-format off
        {"wrong signature", photosRequest("AdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D"), 137131202, errors::SignatureInvalid},
        {"changed parameter", changedQuery, 137131202, errors::SignatureInvalid},
        {"changed method", otherMethod, 137131202, errors::SignatureInvalid},
        {"unknown token", photosRequest("MdpQcU8iPSUjWoN%2FUDMsK2sui9I%3D", "other"), 137131202, errors::TokenUnknown},
        {"stale timestamp", photosRequest(), 137131202 + OAuthVerifier::kTimestampWindow + 1, errors::TimestampRefused},
        {"future timestamp", photosRequest(), 137131202 - OAuthVerifier::kTimestampWindow - 1, errors::TimestampRefused},
        {"no authorization", noHeader, 137131202, errors::OAuthMissing},
        // clang-format on
    };
    for (const Case& c : cases) {
        now = c.clock;
        const OAuthVerdict verdict = verifier.verify(c.request, true);
        EXPECT_FALSE(verdict.accepted) << c.name;
        EXPECT_EQ(verdict.errorCode, c.errorCode) << c.name;
    }
    // None of the refused requests used up the nonce of the genuine one.
    now = 137131202;
    // A nonce may be stored only once a request has passed its checks. If a refused one stored it,
    // anybody could block a genuine request by sending a bad copy first, and this would fail.
    EXPECT_TRUE(verifier.verify(photosRequest(), true).accepted);
}

TEST_F(OAuthVerifierTest, ATokenIsNeededOnlyWhereThePathSaysSo)
{
    const oauth::Parameters initiate = {// clang-format off
        {"oauth_consumer_key", "dpf43f3p2l4k3l03"}, {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", "137131200"},           {"oauth_nonce", "wIjqoS"},
                                        // clang-format on
                                        {"oauth_callback", "http://printer.example.com/ready"}};
    const SignedRequest consumerOnly{
        "POST",
        "https://photos.example.net/initiate",
        {},
        {},
        "OAuth realm=\"Photos\", oauth_consumer_key=\"dpf43f3p2l4k3l03\", oauth_signature_method=\"HMAC-SHA1\", "
        "oauth_timestamp=\"137131200\", oauth_nonce=\"wIjqoS\", "
        "oauth_callback=\"http%3A%2F%2Fprinter.example.com%2Fready\", "
        "oauth_signature=\"74KNZJeDHnMBp0EMJ9ZHt%2FXKycU%3D\""};
    EXPECT_EQ(verifier.verify(consumerOnly, true).errorCode, errors::TokenUnknown);
    EXPECT_TRUE(verifier.verify(consumerOnly, false).accepted);
}

} // namespace
