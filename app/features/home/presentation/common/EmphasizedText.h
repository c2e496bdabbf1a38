#pragma once

#include "core/theme/AppTheme.h"
#include "features/home/domain/feed/Emphasis.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTextLayout;

namespace vrex {

// A sentence of plain and bold runs (emphasize) in one text style, wrapped to the width in at most
// a number of lines, the last one ending in "…" when the text goes on. Follows theme changes.
class EmphasizedText : public QWidget {
    Q_OBJECT
public:
    using StyleOf = std::function<TextStyle(const AppTheme&)>;

    EmphasizedText(StyleOf style, int maxLines, QWidget* parent = nullptr);

    void setRuns(std::vector<TextRun> runs);
    const std::vector<TextRun>& runs() const { return runs_; }
    // The sentence as one plain text.
    QString text() const;
    // The lines as laid out at the current width (after the cut), for tests.
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Laid {
        QString text;
        std::vector<std::pair<int, int>> boldRanges;  // start, length
        QStringList lines;
        std::vector<std::pair<int, int>> lineRanges;
    };
    // The lines at the width, laid out once per width, runs and theme (paints and height asks repeat).
    const Laid& layoutAt(double width) const;
    Laid computeLayout(double width) const;
    void fill(QTextLayout& layout, const Laid& laid, double width) const;

    StyleOf styleOf_;
    int maxLines_;
    std::vector<TextRun> runs_;
    mutable double laidWidth_ = -1;
    mutable Laid laid_;
};

}  // namespace vrex
