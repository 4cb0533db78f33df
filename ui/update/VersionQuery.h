#pragma once
#include <functional>

#include <QByteArray>
#include <QString>

// The version query that both update checks send to the update host, and
// the reading of its reply. The query is plain HTTP/1.1 written by hand over
// a TcpClient; the reply is searched only for tag pairs.

// Bounds of one query.
constexpr int kVersionReceiveChunk = 10240;       // bytes per receive
constexpr int kVersionReceiveSeconds = 5;         // each receive's wait
constexpr int kVersionReplyMaxBytes = 64 * 1024;  // the rest of a longer reply is not read
constexpr int kVersionCheckSeconds = 30;          // the whole query, connect included

// "/quillex/version.php?g=<guid>&i=quillex_en&v=3.0.0.562&p=rixo&s=<os>&t=0".
QString BuildVersionQuery();
// The request's bytes: every line ends in a single line feed, the header
// block in an empty line.
QByteArray BuildVersionRequest(const QString& query, const QString& hostHeader);
// The Host header for the update host in force (its name, with ":port" when
// the port is not 80).
QString UpdateHostHeader();

// Lower-cases every UTF-16 unit on its own, so positions stay the same.
QString LowerKeepingPositions(const QString& text);
// The value between the first opening and the first closing tag of the
// lower-cased text, taken from `source` (the same text in any case); empty
// when a tag is missing or the closing tag does not lie behind the opening one.
QString TagValue(const QString& lowered, const QString& source, const QString& openTag, const QString& closeTag);

// What an HTTP reply says: its status code (0 without a status line) and its
// body, de-chunked when the reply says it is chunked.
struct HttpReply {
    int status = 0;
    QByteArray body;
    bool IsSuccess() const { return status >= 200 && status <= 299; }
};
HttpReply ParseHttpReply(const QByteArray& raw);
// Decodes a chunked body; chunks that are cut off end it.
QByteArray DecodeChunked(const QByteArray& body);

// How one query ended.
enum class VersionQueryResult {
    Reply,          // a 2xx reply with a body (the tags may still be missing)
    ConnectFailed,  // no connection to the update host
    SendFailed,     // the request could not be sent
    NetworkError,   // the receive failed, nothing came, or the status was not 2xx
    Aborted,        // `aborted` said so at one of the steps
};
// What one query gave: how it ended, the HTTP status and the reply's body.
struct VersionQueryOutcome {
    VersionQueryResult result = VersionQueryResult::NetworkError;
    int httpStatus = 0;
    QString body;  // the reply's body as received (UTF-8), in its own case
};

// Runs one query: connects, sends, reads at most kVersionReplyMaxBytes and
// ends within kVersionCheckSeconds. `aborted` is asked before each step,
// after every receive and during every wait (at least every 100 ms); once it
// is true the query ends at once with Aborted.
VersionQueryOutcome RunVersionQuery(const std::function<bool()>& aborted);
