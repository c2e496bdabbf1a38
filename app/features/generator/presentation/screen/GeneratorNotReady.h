#pragma once

#include "core/widgets/FittedScrollArea.h"
#include "features/generator/domain/WallTemplate.h"

#include <functional>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class GradientButton;
class StyledText;

namespace generatorNotReadyMetrics {
inline constexpr int iconSize = 56;
inline constexpr int gap = 12;
inline constexpr int padding = 28;
inline constexpr int maxWidth = 420;
inline constexpr double titleSize = 18;
inline constexpr double textSize = 14;
}  // namespace generatorNotReadyMetrics

// The notice of a template that is not finished: what it still lacks and, for someone who may edit
// it, a button to finish it; anyone else reads who is preparing it. Centred and scrollable.
class GeneratorNotReady : public PlainScrollArea {
    Q_OBJECT
public:
    explicit GeneratorNotReady(QWidget* parent = nullptr);

    void show(const WallTemplate& wallTemplate, bool mayEdit, std::function<void()> onEdit);

    QString title() const;
    QString missingText() const;
    // Shown only to someone who may edit.
    GradientButton* finishButton() const { return finish_; }
    // Shown only to anyone else.
    StyledText* authorText() const { return author_; }

private:
    void fill(const l10n::AppLocalizations& l);

    std::optional<WallTemplate> template_;
    bool mayEdit_ = false;
    std::function<void()> onEdit_;
    StyledText* title_ = nullptr;
    StyledText* missing_ = nullptr;
    GradientButton* finish_ = nullptr;
    StyledText* author_ = nullptr;
};

}  // namespace vrex
