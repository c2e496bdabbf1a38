#pragma once

#include "features/generator/domain/GeneratorOptions.h"
#include "features/generator/domain/RandomSetting.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace vrex {

class RandomSource;

// What a setter chose on the generator's options screen: a grade range on the Font or the V scale,
// the options of every route, and the options drawn anew for each route. An immutable value; every
// grade operation keeps the options' level and fine level in step with the range's low end.
//
// Grade indexes: on the V scale the level itself (0..15), on the Font scale the place in kFontGrades
// (0..19).
class GeneratorSettings {
public:
    static constexpr int kMaxSpan = 30;

    // One route's grade label and options, as pick() draws them.
    struct Pick {
        QString grade;
        GeneratorOptions options;

        bool operator==(const Pick&) const = default;
    };

    // The recommended settings: Font "6A" to "7A+", only the shape drawn per route, and the options'
    // defaults.
    GeneratorSettings() = default;
    static GeneratorSettings recommended() { return {}; }

    // The stored form: tolerant of missing keys and wrong types (each takes its own default, which is
    // not always the recommended value) and of out-of-range numbers (clamped).
    static GeneratorSettings fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    // toJson() as compact JSON text with the keys in their fixed order.
    QByteArray toJsonText() const;

    // Options drawn per route, in the order they were switched on; no setting twice.
    const QList<RandomSetting>& random() const { return random_; }
    const GeneratorOptions& options() const { return options_; }
    bool useV() const { return useV_; }
    // Grade steps between the range's ends, 0..30 (0: a single grade).
    int span() const { return span_; }
    // The Font label of the low end; kept while the V scale is in use.
    const QString& font() const { return font_; }

    // font's index in the table (3 when it is no label of it).
    int fontIndex() const;
    int lowIndex() const;
    // lowIndex + span, within the scale.
    int highIndex() const;
    // The low end's label: "V3" or the Font label.
    QString grade() const;
    // grade() for a single grade, else "<low> – <high>".
    QString rangeLabel() const;
    // The level of a grade index (clamped to the scale); a V grade has no fine level.
    double levelAt(int index) const;
    QString labelAt(int index) const;
    bool isRandom(RandomSetting setting) const { return random_.contains(setting); }

    // Copies; each keeps what it does not name.
    GeneratorSettings withOptions(const GeneratorOptions& options) const;
    GeneratorSettings withRandom(RandomSetting setting, bool on) const;
    // The range between two grade indexes of the current scale, in either order.
    GeneratorSettings withRange(int a, int b) const;
    // The V scale with that low level (clamped) and no fine level; font is kept.
    GeneratorSettings withV(int level) const;
    // The Font scale from the first grade of that label ("6A" for an unknown label).
    GeneratorSettings withFont(const QString& label) const;
    // The other scale, keeping the range's high end as closely as that scale allows.
    GeneratorSettings withScale(bool toV) const;
    GeneratorSettings withSpan(int steps) const;

    // One route: the grade drawn within the range (one draw, none for a single grade), then the
    // per-route options in their fixed order (see GeneratorSettingsPick.cpp). The same source state
    // gives the same pick.
    Pick pick(RandomSource& random) const;

    // The label of the Font grade whose fine level is nearest to x; the lower index on a tie.
    static QString fontForLevel(double x);

    bool operator==(const GeneratorSettings&) const = default;

private:
    GeneratorOptions randomized(RandomSource& random) const;

    QList<RandomSetting> random_{RandomSetting::shape};
    GeneratorOptions options_;
    bool useV_ = false;
    int span_ = 7;
    QString font_ = QStringLiteral("6A");
};

}  // namespace vrex
