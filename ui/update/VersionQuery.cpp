// Building the query and its request, reading the reply (status, chunked
// body, tags in any case), and running one bounded query over a TcpClient.
#include "ui/update/VersionQuery.h"

#include "core/InstallGuid.h"
#include "core/VersionInfo.h"
#include "net/TcpClient.h"
#include "net/UpdateHost.h"

#include <QList>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A query value goes into the request line as it is; a blank, a control
// character or a non-ASCII byte there would end the line or the header
// early, so such characters become "-".
QString RequestSafe(QString value)
{
    // Works on each UTF-16 unit, so each non-ASCII character becomes one or more "-". For example,
    // "Windows 10" becomes "Windows-10".
    for (QChar& c : value)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            c = u'-';
    return value;
}

}  // namespace

QString BuildVersionQuery()
{
    const QString os = GetOsVersionString();
    const QString guid = GetInstallGuid();
    // The install id and OS text are made request-safe. The program version is inserted as it is.
    return QStringLiteral("/quillex/version.php") + QStringLiteral("?g=") + RequestSafe(guid) +
           QStringLiteral("&i=quillex_en") + QStringLiteral("&v=") + QString::fromLatin1(kProgramVersion) +
           QStringLiteral("&p=rixo") + QStringLiteral("&s=") + RequestSafe(os) + QStringLiteral("&t=0");
}

QString UpdateHostHeader()
{
    const UpdateHostAddress host = UpdateHost();
    QString header = QString::fromStdString(host.name);
    // The port is added only when it differs from kUpdateHostPort; for example, host "h" on port
    // 8080 gives "h:8080".
    if (host.port != kUpdateHostPort)
        header += u':' + QString::number(host.port);
    return RequestSafe(header);
}

QByteArray BuildVersionRequest(const QString& query, const QString& hostHeader)
{
    // Lines end with "\n" alone, and an empty line ends the header. "Connection: close" lets the
    // server end the reply by closing, which ends the receive loop.
    const QString text = QStringLiteral("GET ") + query + QStringLiteral(" HTTP/1.1\n") + QStringLiteral("Host: ") +
                         hostHeader + QStringLiteral("\n") + QStringLiteral("Accept: */*\n") +
                         QStringLiteral("Range: bytes= 0-\n") + QStringLiteral("Pragma: no-cache\n") +
                         QStringLiteral("Cache-Control: no-cache\n") + QStringLiteral("Connection: close") +
                         QStringLiteral("\n\n");
    return text.toUtf8();
}

QString LowerKeepingPositions(const QString& text)
{
    QString out = text;
    // The mapping goes unit by unit, so the result has the same length and every index matches the
    // source. TagValue relies on this.
    for (QChar& c : out)
        c = QChar(QChar::toLower(c.unicode()));
    return out;
}

QString TagValue(const QString& lowered, const QString& source, const QString& openTag, const QString& closeTag)
{
    const qsizetype open = lowered.indexOf(openTag);
    // Both tags are searched from the start. A closing tag that comes before the opening one
    // therefore gives an empty value.
    const qsizetype close = lowered.indexOf(closeTag);
    if (open < 0 || close < 0)
        return {};
    const qsizetype start = open + openTag.size();
    // For example, "<a></a>" gives open 0, start 3 and close 3, so the value is empty. An empty
    // value also comes back when either tag is missing.
    if (close < start)
        return {};
    return source.mid(start, close - start);
}

// Reads chunks of the form "hex size[;extension]", a line end, the data, then a line end. For
// example, "5\r\nhello\r\n0\r\n\r\n" gives "hello".
QByteArray DecodeChunked(const QByteArray& body)
{
    QByteArray out;
    qsizetype pos = 0;
    while (pos < body.size()) {
        const qsizetype lineEnd = body.indexOf('\n', pos);
        if (lineEnd < 0)
            break;
        QByteArray sizeText = body.mid(pos, lineEnd - pos).trimmed();
        const qsizetype extension = sizeText.indexOf(';');
        if (extension >= 0)
            sizeText.truncate(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        // A size that cannot be read as hex stops decoding. The chunks decoded so far are kept.
        if (!ok || size < 0)
            break;
        if (size == 0)
            break;
        const qsizetype dataStart = lineEnd + 1;
        const qsizetype available = body.size() - dataStart;
        // A last chunk that was cut short keeps whatever of it arrived.
        if (size > available) {
            out.append(body.mid(dataStart, available));  // cut off: keep what came
            break;
        }
        out.append(body.mid(dataStart, size));
        pos = dataStart + size;
        // The chunk's own line end.
        if (pos < body.size() && body[pos] == '\r')
            ++pos;
        if (pos < body.size() && body[pos] == '\n')
            ++pos;
    }
    return out;
}

HttpReply ParseHttpReply(const QByteArray& raw)
{
    HttpReply reply;
    // Status line: "HTTP/1.x NNN reason".
    const qsizetype firstEnd = raw.indexOf('\n');
    const QByteArray statusLine = (firstEnd < 0 ? raw : raw.left(firstEnd)).trimmed();
    if (!statusLine.startsWith("HTTP/"))
        return reply;
    const QList<QByteArray> parts = statusLine.split(' ');
    if (parts.size() < 2)
        return reply;
    bool ok = false;
    const int status = parts[1].toInt(&ok);
    // The status must be exactly three digits. "HTTP/1.1 200 OK" gives 200. Anything else returns
    // with the status left as HttpReply's default and an empty body.
    if (!ok || parts[1].size() != 3)
        return reply;
    reply.status = status;

    // Headers end at the first empty line ("\r\n\r\n" or "\n\n").
    qsizetype headerEnd = -1;
    // Without an empty line, the body start stays at the end, so the body is empty.
    qsizetype bodyStart = raw.size();
    // Header lines are scanned one by one. A line that trims to empty ends them, which covers both
    // "\r\n\r\n" and "\n\n".
    for (qsizetype pos = firstEnd < 0 ? raw.size() : firstEnd + 1; pos < raw.size();) {
        qsizetype end = raw.indexOf('\n', pos);
        if (end < 0)
            break;
        const QByteArray line = raw.mid(pos, end - pos).trimmed();
        if (line.isEmpty()) {
            headerEnd = pos;
            bodyStart = end + 1;
            break;
        }
        pos = end + 1;
    }
    const QByteArray headers = raw.mid(firstEnd + 1, (headerEnd < 0 ? raw.size() : headerEnd) - (firstEnd + 1));
    reply.body = raw.mid(bodyStart);
    bool chunked = false;
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // Only a header named transfer-encoding (in any case) with "chunked" in its value turns on
        // chunk decoding.
        if (line.left(colon).trimmed().toLower() == "transfer-encoding" &&
            line.mid(colon + 1).toLower().contains("chunked"))
            chunked = true;
    }
    if (chunked)
        reply.body = DecodeChunked(reply.body);
    return reply;
}

VersionQueryOutcome RunVersionQuery(const std::function<bool()>& aborted)
{
    VersionQueryOutcome outcome;
    // A null abort check never aborts.
    const auto stop = [&] { return aborted && aborted(); };
    // One deadline covers the whole query: connect, send and every receive.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kVersionCheckSeconds);
    const auto secondsLeft = [&] {
        // Counts whole seconds only; 0.7 seconds left gives 0, which ends the receive loop.
        return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now()).count());
    };

    if (stop()) {
        outcome.result = VersionQueryResult::Aborted;
        return outcome;
    }
    const QByteArray request = BuildVersionRequest(BuildVersionQuery(), UpdateHostHeader());
    if (stop()) {
        outcome.result = VersionQueryResult::Aborted;
        return outcome;
    }

    TcpClient client;
    // Every wait gives up when the caller aborts or the whole check's time is up.
    client.SetAbortCheck([&] { return stop() || Clock::now() >= deadline; });
    // The connect never waits longer than the whole check is allowed.
    client.SetConnectTimeout(std::min(TcpClient::kDefaultConnectTimeoutSeconds, kVersionCheckSeconds));
    if (!client.Create() || !client.ConnectToUpdateHost()) {
        // A failure that came from aborting is reported as Aborted, not as a connect failure.
        outcome.result = stop() ? VersionQueryResult::Aborted : VersionQueryResult::ConnectFailed;
        return outcome;
    }
    if (stop()) {
        outcome.result = VersionQueryResult::Aborted;
        return outcome;
    }
    // A send that wrote fewer bytes than the request counts as failed.
    if (client.Send(request.constData(), static_cast<int>(request.size())) != request.size()) {
        outcome.result = stop() ? VersionQueryResult::Aborted : VersionQueryResult::SendFailed;
        return outcome;
    }
    if (stop()) {
        outcome.result = VersionQueryResult::Aborted;
        return outcome;
    }

    QByteArray raw;
    std::vector<char> buffer(kVersionReceiveChunk + 1);
    bool ownError = false;
    // Receiving ends at the size cap, when time runs out, when a receive returns nothing or an
    // error, or on abort.
    while (raw.size() < kVersionReplyMaxBytes) {
        const int left = secondsLeft();
        if (left <= 0)
            break;
        // Near the cap, the request shrinks so raw never grows past kVersionReplyMaxBytes.
        const int want = std::min<int>(kVersionReceiveChunk, kVersionReplyMaxBytes - static_cast<int>(raw.size()));
        // Each receive waits at most the per-receive time, and never beyond the time left overall.
        const int got = client.ReceiveWithTimeout(buffer.data(), want, std::min(kVersionReceiveSeconds, left));
        if (stop()) {
            outcome.result = VersionQueryResult::Aborted;
            return outcome;
        }
        if (got <= 0) {
            // Only an error that TcpClient::IsOwnError accepts turns the outcome into
            // NetworkError. Any other end of receiving lets what came be parsed.
            ownError = TcpClient::IsOwnError(client.LastError());
            break;
        }
        raw.append(buffer.data(), got);
    }
    client.Close();

    const HttpReply reply = ParseHttpReply(raw);
    outcome.httpStatus = reply.status;
    // An empty reply, an own error, or a status that HttpReply::IsSuccess rejects all give
    // NetworkError. The status is kept in the outcome either way.
    if (ownError || raw.isEmpty() || !reply.IsSuccess()) {
        outcome.result = VersionQueryResult::NetworkError;
        return outcome;
    }
    // The body, already decoded from chunks, is read as UTF-8.
    outcome.body = QString::fromUtf8(reply.body);
    outcome.result = VersionQueryResult::Reply;
    return outcome;
}
