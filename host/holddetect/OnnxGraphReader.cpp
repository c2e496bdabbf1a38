/*
 * Walks a model's protobuf bytes without a schema library and collects the names and element types
 * at the graph's edges. readOnnxGraphEdges visits the model, readGraph the graph inside it, and
 * the smaller readers the messages below that, all through forEachField and FieldReader. A
 * malformed message that is read at any depth returns false up the whole chain and ends as an
 * empty result. The views point into the caller's bytes, which must stay valid during the call;
 * only names are copied.
 */
#include "host/holddetect/OnnxGraphReader.h"

#include <algorithm>
#include <functional>
#include <set>

namespace vrex::host {

namespace {

// Field numbers of onnx.proto.
constexpr std::uint64_t kModelGraph = 7;
constexpr std::uint64_t kGraphInitializer = 5;
constexpr std::uint64_t kGraphInput = 11;
constexpr std::uint64_t kGraphOutput = 12;
constexpr std::uint64_t kGraphSparseInitializer = 15;
// A field number has meaning only inside its own message: 1 is the name here, but the tensor type,
// the element type and the sparse values further down.
constexpr std::uint64_t kValueInfoName = 1;
constexpr std::uint64_t kValueInfoType = 2;
constexpr std::uint64_t kTypeTensor = 1;
constexpr std::uint64_t kTensorTypeElemType = 1;
constexpr std::uint64_t kTensorName = 8;
constexpr std::uint64_t kSparseTensorValues = 1;

// The low three bits of a tag. Values not listed, such as 3 and 4, are refused by next.
enum WireType : std::uint64_t { Varint = 0, Fixed64 = 1, LengthDelimited = 2, Fixed32 = 5 };

// bytes is a view into the message being read and owns nothing. For the fixed-size wire types only
// number and wireType are filled, as their values are skipped.
struct Field {
    std::uint64_t number = 0;
    std::uint64_t wireType = 0;
    std::uint64_t varint = 0;  // for Varint
    QByteArrayView bytes;      // for LengthDelimited
};

// Walks the fields of one message; stops with ok() false at the first malformed byte.
class FieldReader {
public:
    explicit FieldReader(QByteArrayView message) : rest_(message) {}

    bool ok() const { return ok_; }

    // Returns false at the end of the message as well as on an error; ok() tells the two apart.
    bool next(Field& field)
    {
        if (!ok_ || rest_.isEmpty()) return false;
        std::uint64_t tag = 0;
        if (!readVarint(tag)) return fail();
        // A tag byte of 0x3A is 58: 58 >> 3 gives field 7 and 58 & 7 gives wire type 2, which is
        // the graph inside a model. Assigning a fresh Field also clears what the preceding field
        // left behind.
        field = Field{tag >> 3, tag & 7};
        if (field.number == 0) return fail();
        switch (field.wireType) {
        case Varint:
            if (!readVarint(field.varint)) return fail();
            return true;
        case Fixed64:
            return skip(8);
        case Fixed32:
            return skip(4);
        case LengthDelimited: {
            std::uint64_t length = 0;
            // Compared as unsigned before the cast: a huge length would turn negative as qsizetype
            // and pass a signed comparison.
            if (!readVarint(length) || length > static_cast<std::uint64_t>(rest_.size())) return fail();
            field.bytes = rest_.first(static_cast<qsizetype>(length));
            rest_ = rest_.sliced(static_cast<qsizetype>(length));
            return true;
        }
        default:  // groups are not used by ONNX
            return fail();
        }
    }

private:
    bool readVarint(std::uint64_t& value)
    {
        value = 0;
        // Seven bits per byte, lowest group first, with the high bit saying that more follow. AC
        // 02 gives 44 + (2 << 7) = 300. The shift reaches 63 at most, so a number still unfinished
        // after ten bytes is malformed.
        for (int shift = 0; shift < 64; shift += 7) {
            if (rest_.isEmpty()) return false;
            const auto byte = static_cast<std::uint8_t>(rest_.front());
            rest_ = rest_.sliced(1);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }

    bool skip(qsizetype count)
    {
        // A value cut off by the end of the message is an error, even though nobody uses it.
        if (rest_.size() < count) return fail();
        rest_ = rest_.sliced(count);
        return true;
    }

    // Returns false so that callers can report and leave in one statement. The flag is not reset,
    // so later calls of next stop at once.
    bool fail()
    {
        ok_ = false;
        return false;
    }

    QByteArrayView rest_;
    bool ok_ = true;
};

// Calls visit for every field of the message; false when the message is malformed.
bool forEachField(QByteArrayView message, const std::function<bool(const Field&)>& visit)
{
    FieldReader reader(message);
    Field field;
    while (reader.next(field)) {
        // A visitor returns false to give up, which the caller sees just like malformed bytes. To
        // pass over a field it must return true.
        if (!visit(field)) return false;
    }
    return reader.ok();
}

// Strings and nested messages share this wire type, so names are matched here too. A known number
// with another wire type is ignored, not refused.
bool isMessage(const Field& field, std::uint64_t number)
{
    return field.number == number && field.wireType == LengthDelimited;
}

// A string field: the last occurrence wins, as protobuf merges singular fields.
bool readName(QByteArrayView message, std::uint64_t number, std::string& name)
{
    return forEachField(message, [&](const Field& field) {
        if (isMessage(field, number)) name.assign(field.bytes.data(), static_cast<std::size_t>(field.bytes.size()));
        return true;
    });
}

// The inner walk's result is returned through the outer visitor, so damage inside the tensor type
// is not lost. A type without an element type leaves elementType as it was.
bool readElementType(QByteArrayView typeProto, std::int32_t& elementType)
{
    return forEachField(typeProto, [&](const Field& typeField) {
        if (!isMessage(typeField, kTypeTensor)) return true;
        return forEachField(typeField.bytes, [&](const Field& tensorField) {
            if (tensorField.number == kTensorTypeElemType && tensorField.wireType == Varint) {
                elementType = static_cast<std::int32_t>(tensorField.varint);
            }
            return true;
        });
    });
}

// Name and type may come in either order, and each may be missing; out then keeps its defaults.
bool readValueInfo(QByteArrayView valueInfo, OnnxGraphEdges::Output& out)
{
    return forEachField(valueInfo, [&](const Field& field) {
        if (isMessage(field, kValueInfoName)) {
            out.name.assign(field.bytes.data(), static_cast<std::size_t>(field.bytes.size()));
        } else if (isMessage(field, kValueInfoType)) {
            return readElementType(field.bytes, out.elementType);
        }
        return true;
    });
}

bool readGraph(QByteArrayView graph, OnnxGraphEdges& edges, std::set<std::string>& initializers)
{
    return forEachField(graph, [&](const Field& field) {
        if (field.wireType != LengthDelimited) return true;
        switch (field.number) {
        case kGraphInput: {
            OnnxGraphEdges::Output input;
            // The type is parsed along with the name although only the name is kept, so a
            // malformed type refuses the model here as well.
            if (!readValueInfo(field.bytes, input)) return false;
            edges.inputNames.push_back(std::move(input.name));
            return true;
        }
        case kGraphOutput: {
            OnnxGraphEdges::Output output;
            if (!readValueInfo(field.bytes, output)) return false;
            edges.outputs.push_back(std::move(output));
            return true;
        }
        case kGraphInitializer: {
            std::string name;
            if (!readName(field.bytes, kTensorName, name)) return false;
            initializers.insert(std::move(name));
            return true;
        }
        case kGraphSparseInitializer:
            // A sparse initializer has its name one level deeper, on its values tensor.
            return forEachField(field.bytes, [&](const Field& sparseField) {
                if (!isMessage(sparseField, kSparseTensorValues)) return true;
                std::string name;
                if (!readName(sparseField.bytes, kTensorName, name)) return false;
                initializers.insert(std::move(name));
                return true;
            });
        default:
            return true;
        }
    });
}

}  // namespace

std::optional<OnnxGraphEdges> readOnnxGraphEdges(QByteArrayView model)
{
    OnnxGraphEdges edges;
    // Gathered separately and applied at the end, because an initializer may come after the input
    // it shares a name with.
    std::set<std::string> initializers;
    // A repeated occurrence of the graph field merges into the first, so every one is read.
    const bool wellFormed = forEachField(model, [&](const Field& field) {
        if (!isMessage(field, kModelGraph)) return true;
        return readGraph(field.bytes, edges, initializers);
    });
    // Zero bytes count as a well-formed empty message, so an empty model gives edges without names
    // and not an empty optional.
    if (!wellFormed) return std::nullopt;
    // Older files list their weights among the inputs too; those are not fed by the caller.
    std::erase_if(edges.inputNames, [&](const std::string& name) { return initializers.contains(name); });
    return edges;
}

}  // namespace vrex::host
