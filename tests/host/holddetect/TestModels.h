/*
 * Locates the test models, loads the full model's weights from JSON and recomputes its outputs in
 * plain loops. Tests build a path with modelPath(), read the description with loadFullModel() and
 * pass it with an image to expectedOutputs(). The arithmetic runs in double and is narrowed to
 * float only when stored, so a comparison with a float runtime needs a tolerance.
 */
#pragma once

// The models make_models.py writes at build time, and what the full one computes, worked out here
// independently of any inference library.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vrex::testing::holddetect {

// The build must define the macro as a string literal, since QStringLiteral works on nothing else.
inline QString modelDirectory()
{
    return QStringLiteral(VREX_HOLDDETECT_TEST_MODELS);
}

inline QString modelPath(const char* file)
{
    return modelDirectory() + QLatin1Char('/') + QLatin1String(file);
}

// The full model's weights and declared output shapes, as written next to it.
struct FullModel {
    int width = 0;
    int height = 0;
    // Indexed as [output channel][image channel], with one bias for each output channel.
    // expectedOutputs() reads three columns from each row.
    std::vector<std::vector<double>> boxWeights;
    std::vector<double> boxBias;
    std::vector<std::vector<double>> maskWeights;
    std::vector<double> maskBias;
    std::map<std::string, std::vector<std::int64_t>> outputShapes;

    // Multiplies the extents, so a shape of [2, 3, 4] gives 24 and an empty shape gives 1. An
    // output name that is not in the map throws std::out_of_range.
    std::size_t elementCount(const std::string& output) const
    {
        std::size_t count = 1;
        for (const auto extent : outputShapes.at(output)) count *= static_cast<std::size_t>(extent);
        return count;
    }
};

// A value that is not an array gives an empty vector, and an item that is not a number becomes 0.
inline std::vector<double> numbers(const QJsonValue& value)
{
    std::vector<double> out;
    for (const auto& item : value.toArray()) out.push_back(item.toDouble());
    return out;
}

inline std::vector<std::vector<double>> matrix(const QJsonValue& value)
{
    std::vector<std::vector<double>> out;
    for (const auto& row : value.toArray()) out.push_back(numbers(row));
    return out;
}

// An unreadable file gives a default model with zero size and no weights, so callers should check
// the size before they use it.
inline FullModel loadFullModel()
{
    QFile file(modelPath("full.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    FullModel model;
    model.width = json[QStringLiteral("width")].toInt();
    model.height = json[QStringLiteral("height")].toInt();
    model.boxWeights = matrix(json[QStringLiteral("boxWeights")]);
    model.boxBias = numbers(json[QStringLiteral("boxBias")]);
    model.maskWeights = matrix(json[QStringLiteral("maskWeights")]);
    model.maskBias = numbers(json[QStringLiteral("maskBias")]);
    const QJsonObject shapes = json[QStringLiteral("outputShapes")].toObject();
    for (auto it = shapes.begin(); it != shapes.end(); ++it) {
        std::vector<std::int64_t> shape;
        for (const double extent : numbers(it.value())) shape.push_back(static_cast<std::int64_t>(extent));
        model.outputShapes[it.key().toStdString()] = shape;
    }
    return model;
}

// Each tensor is flattened, one output channel after the other, with the pixels of a channel in
// row order.
struct Outputs {
    std::vector<float> boxes;
    std::vector<std::int64_t> classes;
    std::vector<float> masks;
    std::vector<float> scores;
};

// What the full model computes from a [3, H, W] image: 1×1 convolutions for boxes and masks, the
// sigmoid of each box channel's mean for scores, each image channel's maximum cast to an integer
// (dropping the fraction) for classes.
inline Outputs expectedOutputs(const FullModel& model, const std::vector<float>& image)
{
    const std::size_t pixels = static_cast<std::size_t>(model.width) * static_cast<std::size_t>(model.height);
    // The image is planar: channel c starts at c * pixels. With 8 pixels, pixel 3 of channel 2 is
    // at index 19.
    const auto pixel = [&](std::size_t channel, std::size_t p) { return double(image[channel * pixels + p]); };
    const auto sigmoid = [](double v) { return 1.0 / (1.0 + std::exp(-v)); };
    // A 1×1 kernel sees no neighbours, so one output value depends on the three channels of the
    // same pixel only.
    const auto conv = [&](const std::vector<std::vector<double>>& weights, const std::vector<double>& bias,
                          std::size_t out, std::size_t p) {
        double sum = bias[out];
        for (std::size_t c = 0; c < 3; ++c) sum += weights[out][c] * pixel(c, p);
        return sum;
    };

    Outputs outputs;
    for (std::size_t o = 0; o < model.boxWeights.size(); ++o) {
        double total = 0;
        for (std::size_t p = 0; p < pixels; ++p) {
            const double box = conv(model.boxWeights, model.boxBias, o, p);
            outputs.boxes.push_back(float(box));
            total += box;
        }
        // The sigmoid is applied to the mean of the raw box values, once per channel, while the
        // boxes themselves are stored without it.
        outputs.scores.push_back(float(sigmoid(total / double(pixels))));
    }
    for (std::size_t o = 0; o < model.maskWeights.size(); ++o) {
        for (std::size_t p = 0; p < pixels; ++p) {
            outputs.masks.push_back(float(sigmoid(conv(model.maskWeights, model.maskBias, o, p))));
        }
    }
    for (std::size_t c = 0; c < 3; ++c) {
        // Starting from the first pixel instead of 0 keeps the maximum of an all-negative channel
        // right. The image therefore needs at least one pixel.
        double peak = pixel(c, 0);
        for (std::size_t p = 1; p < pixels; ++p) peak = std::max(peak, pixel(c, p));
        // Truncation goes toward zero: 2.9 gives 2 and -1.5 gives -1, where rounding down would
        // give -2.
        outputs.classes.push_back(static_cast<std::int64_t>(std::trunc(peak)));
    }
    return outputs;
}

}  // namespace vrex::testing::holddetect
