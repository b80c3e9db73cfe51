#pragma once
// The floors the benchmarks set their figures beside: what the work needs at the least, done
// with the bare libraries on the same input.
#include <QByteArray>
#include <QList>
#include <QVariantMap>

// Reads `xml` with libxml2, selects /statuses/status through XPath and walks every node below
// once; returns a checksum of what it saw (so the walk cannot be left out).
size_t bareLibxml2Walk(const QByteArray& xml);
// The same for the records at `recordsPath` (an XPath such as "/users_list/users/user");
// `extraOptions` are libxml2 parse options added to the plain recovering read (the floor uses none).
size_t bareLibxml2Walk(const QByteArray& xml, const char* recordsPath, int extraOptions = 0);

// Lays out the texts a post list measures for `posts` (the text as its row shows it, and the
// quoted post's text) once each, at the widths and in the wrap mode the row heights use, with
// QTextLayout and no cache; returns the time it took in milliseconds.
double bareLayoutMs(const QList<QVariantMap>& posts);
