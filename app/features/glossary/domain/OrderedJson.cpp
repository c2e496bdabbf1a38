/*
 * Reads JSON text by recursive descent into a tree that keeps object members in the order of the
 * text. One reader holds the text and a position that only moves forward. readValue() decides by
 * the first character and comes back to itself through readObject() and readArray(), which pass
 * the depth on. A failure throws with the position, so the caller gets a whole tree or none.
 */
#include "features/glossary/domain/OrderedJson.h"

namespace vrex::glossary {

namespace {

// Each level takes stack space, so the limit turns extreme nesting into an error instead of a
// stack overflow. The outermost value has depth 0: 201 arrays inside each other pass if the
// innermost is empty, 202 fail.
constexpr int kOrderedJsonMaxDepth = 200;

class OrderedJsonReader {
public:
    explicit OrderedJsonReader(QStringView text) : text_(text) {}

    OrderedJson document()
    {
        OrderedJson value = readValue(0);
        skipBlanks();
        if (at_ != text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw OrderedJsonError(std::string("invalid JSON at ") + std::to_string(at_) + ": " + what);
    }

    void skipBlanks()
    {
        while (at_ < text_.size()) {
            const char16_t c = text_[at_].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') break;
            ++at_;
        }
    }

    // Gives 0 at the end of the text, which matches none of the characters tested for, so callers
    // need no bounds check of their own.
    char16_t peek() const { return at_ < text_.size() ? text_[at_].unicode() : char16_t(0); }

    // Looks no further than the word: of "truex" the "x" remains, and the code that reads on
    // rejects it.
    void expectWord(QStringView word)
    {
        if (text_.mid(at_).startsWith(word)) {
            at_ += word.size();
            return;
        }
        fail("unknown word");
    }

    // Skips blanks before the value but not after it; at_ ends just behind the value and the
    // caller skips the rest.
    OrderedJson readValue(int depth)
    {
        if (depth > kOrderedJsonMaxDepth) fail("nested too deep");
        skipBlanks();
        OrderedJson value;
        switch (peek()) {
        case u'{':
            value.kind = OrderedJson::Kind::object;
            readObject(value, depth);
            break;
        case u'[':
            value.kind = OrderedJson::Kind::array;
            readArray(value, depth);
            break;
        case u'"':
            value.kind = OrderedJson::Kind::string;
            value.string = readString();
            break;
        case u't':
            expectWord(u"true");
            value.kind = OrderedJson::Kind::boolean;
            value.boolean = true;
            break;
        case u'f':
            expectWord(u"false");
            value.kind = OrderedJson::Kind::boolean;
            break;
        case u'n':
            // Nothing is set here, so the value keeps its default kind.
            expectWord(u"null");
            break;
        // A stray character or the end of the text also lands here and fails in readNumber() with
        // "value expected".
        default:
            value.kind = OrderedJson::Kind::number;
            value.number = readNumber();
            break;
        }
        return value;
    }

    void readObject(OrderedJson& value, int depth)
    {
        ++at_;
        skipBlanks();
        // The empty object is handled apart because the loop demands a name each time round. For
        // the same reason {"a":1,} fails: after a comma a name must follow.
        if (peek() == u'}') {
            ++at_;
            return;
        }
        for (;;) {
            skipBlanks();
            if (peek() != u'"') fail("a member name must be a string");
            QString name = readString();
            skipBlanks();
            if (peek() != u':') fail("':' expected");
            ++at_;
            // Repeated names are all kept, in order.
            value.members.emplace_back(std::move(name), readValue(depth + 1));
            skipBlanks();
            if (peek() == u',') {
                ++at_;
                continue;
            }
            if (peek() == u'}') {
                ++at_;
                return;
            }
            fail("',' or '}' expected");
        }
    }

    void readArray(OrderedJson& value, int depth)
    {
        ++at_;
        skipBlanks();
        if (peek() == u']') {
            ++at_;
            return;
        }
        for (;;) {
            // After a comma another value must follow, so [1,] fails when readValue() meets the
            // ']'.
            value.elements.push_back(readValue(depth + 1));
            skipBlanks();
            if (peek() == u',') {
                ++at_;
                continue;
            }
            if (peek() == u']') {
                ++at_;
                return;
            }
            fail("',' or ']' expected");
        }
    }

    int hexDigit(char16_t c) const
    {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        fail("bad \\u escape");
    }

    // Starts on the opening quote and leaves at_ behind the closing one. Used for both member
    // names and values.
    QString readString()
    {
        ++at_;
        QString out;
        for (;;) {
            if (at_ >= text_.size()) fail("unterminated string");
            const char16_t c = text_[at_++].unicode();
            if (c == u'"') return out;
            // Line breaks and tabs inside a string must be written as escapes.
            if (c < 0x20) fail("control character in a string");
            if (c != u'\\') {
                out += QChar(c);
                continue;
            }
            if (at_ >= text_.size()) fail("unterminated escape");
            const char16_t e = text_[at_++].unicode();
            switch (e) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u': {
                // Checked once for all four digits, since the loop below reads without a bounds
                // check.
                if (at_ + 4 > text_.size()) fail("short \\u escape");
                int unit = 0;
                for (int i = 0; i < 4; ++i) unit = unit * 16 + hexDigit(text_[at_++].unicode());
                // Appends one UTF-16 unit: the digits 0041 add up to 0, 0, 4, 65, which is 'A'. A
                // character beyond 16 bits comes as two escapes, whose units stand side by side in
                // the string.
                out += QChar(static_cast<char16_t>(unit));
                break;
            }
            default: fail("unknown escape");
            }
        }
    }

    double readNumber()
    {
        const qsizetype start = at_;
        if (peek() == u'-') ++at_;
        const auto digits = [this] {
            const qsizetype from = at_;
            while (peek() >= u'0' && peek() <= u'9') ++at_;
            return at_ - from;
        };
        // A leading zero stands alone: of "012" only the 0 is read, and the caller then fails on
        // the "12".
        if (peek() == u'0') {
            ++at_;
        } else if (digits() == 0) {
            fail("value expected");
        }
        if (peek() == u'.') {
            ++at_;
            if (digits() == 0) fail("digits expected after '.'");
        }
        if (peek() == u'e' || peek() == u'E') {
            ++at_;
            if (peek() == u'+' || peek() == u'-') ++at_;
            if (digits() == 0) fail("digits expected in the exponent");
        }
        bool ok = false;
        // The form has been checked by now, so a failed conversion means that the value does not
        // fit a double, such as 1e999.
        const double number = text_.mid(start, at_ - start).toDouble(&ok);
        if (!ok) fail("number out of range");
        return number;
    }

    // A view, not a copy: the text must outlive the reader, while the strings in the tree are
    // their own.
    QStringView text_;
    qsizetype at_ = 0;
};

}  // namespace

// Returns the first member of that name. The reader fills members only for objects, so other
// values it made give nullptr.
const OrderedJson* OrderedJson::member(QStringView name) const
{
    for (const auto& [key, value] : members) {
        if (key == name) return &value;
    }
    return nullptr;
}

OrderedJson parseOrderedJson(QStringView text)
{
    // A byte order mark before the text is not part of it.
    if (text.startsWith(QChar(0xFEFF))) text = text.mid(1);
    // Positions in error messages count from behind a removed byte order mark.
    return OrderedJsonReader(text).document();
}

}  // namespace vrex::glossary
