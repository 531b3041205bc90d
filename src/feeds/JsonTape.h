#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <optional>
#include <vector>

namespace velmora {

// A JSON document read in one pass into a flat list of nodes, with the part of QJsonValue's interface that
// the feed readers use: a month feed is read in a fraction of QJsonDocument's time, numbers and strings being
// converted only when asked for. It reads only what it reads exactly as QJsonDocument does: an object or
// array of UTF-8 text without control characters or escaped surrogates, numbers in the double range, nesting
// up to 64; anything else it declines, and the reader takes QJsonDocument, which also words the errors.
class JsonTape {
public:
    static std::optional<JsonTape> read(const QByteArray& body);

    class Array;
    class Object;
    class Value {
    public:
        bool isUndefined() const { return index < 0; }
        bool isNull() const;
        bool isBool() const;
        bool isDouble() const;
        bool isString() const;
        bool isArray() const;
        bool isObject() const;
        bool toBool(bool defaultValue = false) const;
        double toDouble(double defaultValue = 0) const;
        // The value when it is a whole number within qint64, as QJsonValue::toInteger.
        qint64 toInteger(qint64 defaultValue = 0) const;
        QString toString() const;
        Object toObject() const;
        Array toArray() const;

    private:
        friend class JsonTape;
        Value(const JsonTape* tape, qint32 index) : tape(tape), index(index) {}
        const JsonTape* tape;
        qint32 index; // -1: undefined
    };

    class Object {
    public:
        // The last value under the key, as QJsonObject keeps it; undefined when there is none.
        Value value(QLatin1StringView key) const;

    private:
        friend class JsonTape;
        Object(const JsonTape* tape, qint32 index) : tape(tape), index(index) {}
        const JsonTape* tape;
        qint32 index;
    };

    class Array {
    public:
        class Iterator {
        public:
            Value operator*() const { return Value(tape, index); }
            Iterator& operator++() {
                index = tape->nodes[index].end;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return index != other.index; }

        private:
            friend class Array;
            Iterator(const JsonTape* tape, qint32 index) : tape(tape), index(index) {}
            const JsonTape* tape;
            qint32 index;
        };
        qsizetype size() const;
        Value operator[](qsizetype i) const;
        Iterator begin() const;
        Iterator end() const;

    private:
        friend class JsonTape;
        Array(const JsonTape* tape, qint32 index) : tape(tape), index(index) {}
        const JsonTape* tape;
        qint32 index;
    };

    Value root() const { return Value(this, 0); }

    enum class Kind : quint8 { Null, False, True, Integer, Double, String, EscapedString, Array, Object };
    struct Node {
        Kind kind;
        qint32 offset; // of a number's or string's text in the body
        qint32 length; // of that text; of a container, its values (an object's keys not counted)
        qint32 end;    // the index after this node and everything in it
    };

private:
    JsonTape() = default;
    const Node* node(qint32 index) const { return index >= 0 ? &nodes[index] : nullptr; }
    Kind kind(qint32 index) const { return index >= 0 ? nodes[index].kind : Kind::Null; }

    QByteArray body; // shared with the caller's
    std::vector<Node> nodes;
};

} // namespace velmora
