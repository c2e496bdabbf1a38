#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The modules of one QR code: a square of dark and light cells, without the quiet zone around it.
class QrMatrix {
public:
    // How much of the code may be lost and still read: L about 7 %, M 15 %, Q 25 %, H 30 %. A lower
    // level gives fewer, larger modules for the same text.
    enum class Correction { L, M, Q, H };

    // The size of a finder pattern ("eye") in modules.
    static constexpr int finderSize = 7;

    // The code for the text as UTF-8, at the error correction level (M unless told), in the
    // smallest version that holds it; none for an empty text or one too long for any version.
    static std::optional<QrMatrix> encode(const QString& text, Correction correction = Correction::M);

    // Modules per side.
    int size() const { return size_; }
    // Whether the module in column x, row y is dark; false outside the square.
    bool isDark(int x, int y) const;
    // Whether the module belongs to one of the three finder patterns (top left, top right, bottom
    // left), which are drawn as eyes of their own.
    bool inFinder(int x, int y) const;

private:
    QrMatrix(int size, std::vector<bool> dark) : size_(size), dark_(std::move(dark)) {}

    int size_ = 0;
    std::vector<bool> dark_;
};

}  // namespace vrex
