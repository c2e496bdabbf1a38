#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// The modules of one QR code: a square of dark and light cells, without the quiet zone around it.
class QrMatrix {
public:
    // The size of a finder pattern ("eye") in modules.
    static constexpr int finderSize = 7;

    // The code for the text as UTF-8, at error correction level M, in the smallest version that
    // holds it; none for an empty text or one too long for any version.
    static std::optional<QrMatrix> encode(const QString& text);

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
