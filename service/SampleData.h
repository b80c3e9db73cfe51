#pragma once
// The sample world the stand-in makes at its first start: accounts with known passwords (the
// demo logs in with one of them), a few hundred posts in Chinese with the service's emoticon
// codes, mentions, topics, links and pictures, reposts with and without pictures, comments and
// replies, follows, follow groups, direct messages, the official account and the channels.
#include "Store.h"

#include <QString>

namespace service {

struct SampleLogin {
    const char* login;
    const char* password;
    qint64 userId;
};

// The accounts one can log in with.
extern const SampleLogin kSampleLogins[];
extern const int kSampleLoginCount;

constexpr qint64 kOfficialAccountId = 1000000001;
constexpr qint64 kDemoAccountId = 1000000002;
constexpr qint64 kFriendAccountId = 1000000003;

// Fills an empty store. `baseUrl` is the stand-in's address, used in the links of posts.
// `archivePosts` older posts by the main accounts come before the sample's (for long paging runs);
// the rest of the sample data is the same with or without them.
void seedSampleData(Store& store, const QString& baseUrl, qint64 now, int archivePosts = 0);

// Adds sample channels until the store holds at least `count` (the seeded four, then more of
// the same accounts).
void ensureSampleChannels(Store& store, int count);

} // namespace service
