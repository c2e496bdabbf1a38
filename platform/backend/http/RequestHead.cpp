/*
 * Parses a request head, handed over without its closing blank line, into the request and the
 * facts a connection needs to read the body and to decide whether to stay open. It checks the line
 * endings, then the request line, then the headers one by one; the first fault ends parsing with a
 * RequestHead that carries the status to answer. It is strict because a head that can be read in
 * two ways would leave it unclear where the body ends and the next request begins.
 */
#include "platform/backend/http/RequestHead.h"

namespace vrex::backend {

namespace {

// More digits than this is no length any handler takes, and stays far from overflowing.
constexpr qsizetype kMaxLengthDigits = 15;
constexpr qsizetype kMaxMethodLength = 16;

bool isFieldNameByte(char c)
{
    // The token characters of HTTP.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isFieldValueByte(char c)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the range
    // test; the cast lets them through.
    const auto byte = static_cast<unsigned char>(c);
    return byte == '\t' || (byte >= 0x20 && byte != 0x7F);
}

bool isTargetByte(char c)
{
    // Bytes from 0x80 up fail whether char is signed (negative) or not (above 0x7F), so a target
    // that passes is plain ASCII.
    return c > 0x20 && c < 0x7F && c != '#';
}

bool isDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

RequestHead refused(int status)
{
    RequestHead head;
    head.refusal = status;
    head.keepAlive = false;
    return head;
}

bool hasToken(const QByteArray& list, const QByteArray& token)
{
    for (const QByteArray& item : list.split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace

RequestHead parseRequestHead(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    // Every line but the last ended with CRLF (the last one's CRLF is part of the blank line).
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const bool last = i + 1 == lines.size();
        if (!last && !line.endsWith('\r')) return refused(400);
        // A carriage return is allowed just before a line feed; a stray one inside a line could
        // pass for a line end elsewhere.
        if (line.chopped(last ? 0 : 1).contains('\r')) return refused(400);
    }

    const QList<QByteArray> requestLine = lines.first().chopped(lines.size() > 1 ? 1 : 0).split(' ');
    // The split is at each single space, so a doubled space yields a fourth, empty part and is
    // refused.
    if (requestLine.size() != 3) return refused(400);
    const QByteArray& method = requestLine[0];
    const QByteArray& target = requestLine[1];
    const QByteArray& version = requestLine[2];
    if (method.isEmpty() || method.size() > kMaxMethodLength ||
        !std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return refused(400);
    }
    if (!target.startsWith('/') || !std::all_of(target.begin(), target.end(), isTargetByte)) return refused(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") {
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        // A well-formed but different version gets 505, as "HTTP/2.0" does; "HTTP/2" has six
        // characters, not eight, and gets 400.
        const bool anotherVersion = version.size() == 8 && version.startsWith("HTTP/") && digit(version[5]) &&
                                    version[6] == '.' && digit(version[7]);
        return refused(anotherVersion ? 505 : 400);
    }

    RequestHead head;
    head.request.method = method;
    // The first question mark divides the target: "/a?b?c" has the path "/a" and the query "b?c".
    const qsizetype question = target.indexOf('?');
    head.request.encodedPath = QString::fromLatin1(question < 0 ? target : target.left(question));
    head.request.encodedQuery = question < 0 ? QByteArray() : target.mid(question + 1);

    int hosts = 0;
    int lengths = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].chopped(i + 1 == lines.size() ? 0 : 1);
        const qsizetype colon = line.indexOf(':');
        // A folded line starts with white space; a name ends right at its colon.
        if (colon <= 0) return refused(400);
        const QByteArray name = line.left(colon);
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!std::all_of(name.begin(), name.end(), isFieldNameByte)) return refused(400);
        if (!std::all_of(value.begin(), value.end(), isFieldValueByte)) return refused(400);
        head.request.headers.append({name, value});

        if (name.compare("Host", Qt::CaseInsensitive) == 0) ++hosts;
        // The connection finds the end of a body by Content-Length alone, so any transfer coding
        // is refused, even beside a length.
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) return refused(411);
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            ++lengths;
            // An empty value, a sign or a list such as "5, 5" fails the digit test. Fifteen digits
            // fit a 64-bit integer, so the conversion below cannot overflow.
            if (!isDigits(value) || value.size() > kMaxLengthDigits) return refused(400);
            head.contentLength = value.toLongLong();
        }
        if (name.compare("Connection", Qt::CaseInsensitive) == 0 && hasToken(value, "close")) head.keepAlive = false;
        if (name.compare("Expect", Qt::CaseInsensitive) == 0 && value.compare("100-continue", Qt::CaseInsensitive) == 0) {
            head.expectsContinue = true;
        }
    }
    // Exactly one Host is required, from HTTP/1.0 clients too, and a repeated Content-Length is
    // refused even when both values agree.
    if (hosts != 1 || lengths > 1) return refused(400);
    // An HTTP/1.0 client is answered once; its connection then closes.
    if (version == "HTTP/1.0") head.keepAlive = false;
    return head;
}

}  // namespace vrex::backend
