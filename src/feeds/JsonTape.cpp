#include "feeds/JsonTape.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

using Kind = JsonTape::Kind;
using Node = JsonTape::Node;

constexpr int maxDepth = 64;
// A number written with more digits than this and no exponent may leave the double range.
constexpr qsizetype maxNumberLength = 300;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexDigit(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The character of "\uXXXX" at `p`, or -1.
int hexCharacter(const char* p, const char* end) {
    if (end - p < 6)
        return -1;
    int value = 0;
    for (int i = 2; i < 6; ++i) {
        const int digit = hexDigit(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// A string's text with its escapes read, as the tape has checked them.
QString unescaped(const char* p, qsizetype length) {
    QString out;
    out.reserve(length);
    const char* const end = p + length;
    while (p < end) {
        const char* run = p;
        while (p < end && *p != '\\')
            ++p;
        out += QString::fromUtf8(run, p - run);
        if (p == end)
            break;
        switch (p[1]) {
        case 'b':
            out += u'\b';
            break;
        case 'f':
            out += u'\f';
            break;
        case 'n':
            out += u'\n';
            break;
        case 'r':
            out += u'\r';
            break;
        case 't':
            out += u'\t';
            break;
        case 'u':
            out += QChar(char16_t(hexCharacter(p, end)));
            p += 4;
            break;
        default: // '"', '\\', '/'
            out += QLatin1Char(p[1]);
        }
        p += 2;
    }
    return out;
}

// Reads the document into nodes; false at the first thing it does not take.
struct Reader {
    const char* const begin;
    const char* const end;
    const char* p;
    std::vector<Node>& nodes;
    int depth = 0;

    void skipSpace() {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    qint32 push(Kind kind, const char* text, qsizetype length) {
        const auto index = qint32(nodes.size());
        nodes.push_back({kind, qint32(text - begin), qint32(length), index + 1});
        return index;
    }

    bool value() {
        skipSpace();
        if (p == end)
            return false;
        switch (*p) {
        case '{':
        case '[':
            return container(*p == '{');
        case '"':
            return string();
        case 't':
            return literal("true", Kind::True);
        case 'f':
            return literal("false", Kind::False);
        case 'n':
            return literal("null", Kind::Null);
        default:
            return number();
        }
    }

    bool container(bool object) {
        if (++depth > maxDepth)
            return false;
        const qint32 self = push(object ? Kind::Object : Kind::Array, p, 0);
        const char close = object ? '}' : ']';
        ++p;
        skipSpace();
        qint32 count = 0;
        if (p < end && *p == close) {
            ++p;
        } else {
            for (;;) {
                if (object) {
                    skipSpace();
                    if (p == end || *p != '"' || !string())
                        return false;
                    skipSpace();
                    if (p == end || *p != ':')
                        return false;
                    ++p;
                }
                if (!value())
                    return false;
                ++count;
                skipSpace();
                if (p == end)
                    return false;
                if (*p == ',') {
                    ++p;
                    continue;
                }
                if (*p != close)
                    return false;
                ++p;
                break;
            }
        }
        nodes[self].length = count;
        nodes[self].end = qint32(nodes.size());
        --depth;
        return true;
    }

    bool string() {
        const char* const text = ++p;
        bool escaped = false;
        while (p < end) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                push(escaped ? Kind::EscapedString : Kind::String, text, p - text);
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                // Surrogates are left to QJsonDocument, which pairs them (or not) by rules of its own.
                const char next = p + 1 < end ? p[1] : 0;
                const int u = next == 'u' ? hexCharacter(p, end) : 0;
                if (!std::strchr("\"\\/bfnrtu", next) || next == 0 || u < 0 || (u >= 0xD800 && u <= 0xDFFF))
                    return false;
                escaped = true;
                p += next == 'u' ? 6 : 2;
            } else if (c < 0x80)
                ++p;
            else if (!utf8Character())
                return false;
        }
        return false;
    }

    // One character of two to four bytes, as Unicode's table of well-formed sequences allows them.
    bool utf8Character() {
        const auto at = [this](qsizetype i) { return p + i < end ? static_cast<unsigned char>(p[i]) : 0u; };
        const unsigned c = at(0);
        unsigned low = 0x80, high = 0xBF;
        qsizetype length;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (at(1) < low || at(1) > high)
            return false;
        for (qsizetype i = 2; i < length; ++i)
            if (at(i) < 0x80 || at(i) > 0xBF)
                return false;
        p += length;
        return true;
    }

    bool literal(const char* word, Kind kind) {
        const auto length = qsizetype(std::strlen(word));
        if (end - p < length || std::memcmp(p, word, length) != 0)
            return false;
        push(kind, p, length);
        p += length;
        return true;
    }

    bool number() {
        const char* const text = p;
        bool whole = true, exponent = false;
        if (*p == '-')
            ++p;
        if (p == end || !isDigit(*p))
            return false;
        if (*p++ != '0')
            while (p < end && isDigit(*p))
                ++p;
        if (p < end && *p == '.') {
            whole = false;
            if (++p == end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        if (p < end && (*p == 'e' || *p == 'E')) {
            whole = false;
            exponent = true;
            if (++p < end && (*p == '+' || *p == '-'))
                ++p;
            if (p == end || !isDigit(*p))
                return false;
            while (p < end && isDigit(*p))
                ++p;
        }
        if (p - text > maxNumberLength)
            return false;
        if (exponent) {
            // QJsonDocument refuses a number beyond the double range, and so does from_chars.
            double d;
            if (std::from_chars(text, p, d).ec != std::errc())
                return false;
        }
        push(whole ? Kind::Integer : Kind::Double, text, p - text);
        return true;
    }
};

} // namespace

std::optional<JsonTape> JsonTape::read(const QByteArray& body) {
    if (body.size() >= std::numeric_limits<qint32>::max())
        return std::nullopt;
    JsonTape tape;
    tape.body = body;
    tape.nodes.reserve(body.size() / 5); // a feed has a node every six to eight bytes
    Reader reader{body.constData(), body.constData() + body.size(), body.constData(), tape.nodes};
    reader.skipSpace();
    if (reader.p == reader.end || (*reader.p != '{' && *reader.p != '['))
        return std::nullopt;
    if (!reader.value())
        return std::nullopt;
    reader.skipSpace();
    if (reader.p != reader.end)
        return std::nullopt;
    return tape;
}

bool JsonTape::Value::isNull() const {
    return index >= 0 && tape->kind(index) == Kind::Null;
}

bool JsonTape::Value::isBool() const {
    const Kind k = tape->kind(index);
    return index >= 0 && (k == Kind::True || k == Kind::False);
}

bool JsonTape::Value::isDouble() const {
    const Kind k = tape->kind(index);
    return index >= 0 && (k == Kind::Integer || k == Kind::Double);
}

bool JsonTape::Value::isString() const {
    const Kind k = tape->kind(index);
    return index >= 0 && (k == Kind::String || k == Kind::EscapedString);
}

bool JsonTape::Value::isArray() const {
    return index >= 0 && tape->kind(index) == Kind::Array;
}

bool JsonTape::Value::isObject() const {
    return index >= 0 && tape->kind(index) == Kind::Object;
}

bool JsonTape::Value::toBool(bool defaultValue) const {
    return isBool() ? tape->kind(index) == Kind::True : defaultValue;
}

double JsonTape::Value::toDouble(double defaultValue) const {
    if (!isDouble())
        return defaultValue;
    const Node& n = tape->nodes[index];
    const char* text = tape->body.constData() + n.offset;
    // A whole number within qint64 is kept as one, as QJsonDocument keeps it.
    if (qint64 whole; n.kind == Kind::Integer && std::from_chars(text, text + n.length, whole).ec == std::errc())
        return double(whole);
    double d = defaultValue;
    std::from_chars(text, text + n.length, d);
    return d;
}

qint64 JsonTape::Value::toInteger(qint64 defaultValue) const {
    if (!isDouble())
        return defaultValue;
    const Node& n = tape->nodes[index];
    const char* text = tape->body.constData() + n.offset;
    if (qint64 whole; n.kind == Kind::Integer && std::from_chars(text, text + n.length, whole).ec == std::errc())
        return whole;
    const double d = toDouble();
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (d >= -limit && d < limit && std::trunc(d) == d)
        return qint64(d);
    return defaultValue;
}

QString JsonTape::Value::toString() const {
    if (!isString())
        return {};
    const Node& n = tape->nodes[index];
    const char* text = tape->body.constData() + n.offset;
    return n.kind == Kind::EscapedString ? unescaped(text, n.length) : QString::fromUtf8(text, n.length);
}

JsonTape::Object JsonTape::Value::toObject() const {
    return Object(tape, isObject() ? index : -1);
}

JsonTape::Array JsonTape::Value::toArray() const {
    return Array(tape, isArray() ? index : -1);
}

JsonTape::Value JsonTape::Object::value(QLatin1StringView key) const {
    qint32 found = -1;
    if (index < 0)
        return Value(tape, found);
    const Node& self = tape->nodes[index];
    const char* body = tape->body.constData();
    qint32 at = index + 1;
    for (qint32 member = 0; member < self.length; ++member) {
        const Node& name = tape->nodes[at];
        if (name.kind == Kind::EscapedString ? Value(tape, at).toString() == key
                                             : name.length == key.size() && std::memcmp(body + name.offset, key.data(), key.size()) == 0)
            found = at + 1;
        at = tape->nodes[at + 1].end;
    }
    return Value(tape, found);
}

qsizetype JsonTape::Array::size() const {
    return index < 0 ? 0 : tape->nodes[index].length;
}

JsonTape::Value JsonTape::Array::operator[](qsizetype i) const {
    if (i < 0 || i >= size())
        return Value(tape, -1);
    qint32 at = index + 1;
    while (i-- > 0)
        at = tape->nodes[at].end;
    return Value(tape, at);
}

JsonTape::Array::Iterator JsonTape::Array::begin() const {
    return Iterator(tape, index < 0 ? -1 : index + 1);
}

JsonTape::Array::Iterator JsonTape::Array::end() const {
    return Iterator(tape, index < 0 ? -1 : tape->nodes[index].end);
}

} // namespace velmora
