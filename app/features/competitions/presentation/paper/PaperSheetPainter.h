#pragma once

// Paints the paper scorecard from its layout: the sheet, the header's writing lines, the blocks
// of the table with the climber's numbers in the pen style.
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/PaperCell.h"
#include "features/competitions/presentation/paper/PaperLayout.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <vector>

class QPainter;

namespace vrex::paper {

inline const QColor kPaperColour = QColor(0xF7, 0xF6, 0xF1);
inline const QColor kInkColour = QColor(0x1B, 0x2D, 0x8C);
inline const QColor kLabelColour = QColor(0x26, 0x26, 0x26);
inline const QColor kRuleColour = QColor(0x3B, 0x3B, 0x3B);
inline const QColor kShadowColour = QColor(0, 0, 0, 56);
inline const QColor kZoomMarkColour = QColor(0x26, 0x26, 0x26, 0xB3);

// The handwriting families in order of preference; the first one installed is used. The last two
// are what a Linux desktop usually has, so the numbers keep a written look there too.
QStringList penFamilies();
// The pen style at a pixel size: bold, italic, in the handwriting families.
QFont penFont(double pixelSize);
inline constexpr double kPenLineHeight = 1.1;

// The card's texts: the catalogue's labels and the climber's values.
struct PaperSheetTexts {
    QString nameLabel;
    QString categoryLabel;
    QString signatureLabel;
    QString attemptsLabel;
    QString zoneLabel;
    QString topLabel;
    QString climberName;
    QString categoryText;
};

struct PaperSheetData {
    PaperSheetTexts texts;
    std::vector<CompetitionBoulder> boulders;
    std::vector<PaperCell> cells;
};

// The number a column is headed with: "B" and the boulder's order + 1.
QString paperBoulderNumber(const CompetitionBoulder& boulder);
// A cell's value as written; nothing for none.
QString paperValue(const std::optional<std::int64_t>& value);

// The shadow under a sheet of that size, drawn once per size (blurring is the slow part).
QImage paperShadow(QSizeF sheet, double devicePixelRatio);

// Paints the sheet with its top-left corner at the painter's origin. `labelFont` is the app's
// font for the printed labels (its pixel size is set here).
void paintPaperSheet(QPainter& painter, const PaperSheetLayout& layout, const PaperSheetData& data,
                     const QFont& labelFont);

}  // namespace vrex::paper
