#pragma once
// The kind of reply an operation expects; it picks the reply parser and the delegate callback.
// The numbers are fixed: screens compare against them (51 a favourite change, 61 a deletion).

enum QXTwitterResponseType : int {
    QXResponseStatuses = 0,
    QXResponseStatus = 1,
    QXResponseUsers = 2,
    QXResponseUser = 3,
    QXResponseDirectMessages = 4,
    QXResponseDirectMessage = 5,
    QXResponseGeneric = 6,
    QXResponseImage = 7,
    QXResponseMiscellaneous = 8,
    QXResponseSocialGraph = 10,
    QXResponseOAuthToken = 11,
    QXResponseUserLists = 12,
    QXResponseFriendship = 16,
    QXResponseUserTrends = 17,
    QXResponseSearchStatuses = 18,
    QXResponseSearchUsers = 19,
    QXResponsePmUsers = 21,
    QXResponseError = 24,
    QXResponseAtSuggestions = 27,
    QXResponseFavoriteToggled = 51,
    QXResponseUnreadCounts = 52,
    QXResponseComments = 53,
    QXResponseRtCommentCounts = 54,
    QXResponseUnreadReset = 55,
    QXResponseStatusDeleted = 61,
};
