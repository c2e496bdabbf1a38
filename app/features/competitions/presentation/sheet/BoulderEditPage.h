#pragma once

#include "features/competitions/presentation/sheet/BoulderEditSheet.h"

#include <QWidget>

class QVBoxLayout;

namespace vrex {

class FrostedAppBar;
class GradientButton;

// The boulder edit page (object name boulderEditSheet), shown full page by openBoulderEditSheet.
class BoulderEditPage : public QWidget {
    Q_OBJECT
public:
    explicit BoulderEditPage(BoulderSheetInputs inputs, QWidget* parent = nullptr);
    ~BoulderEditPage() override;

    GradientButton* doneButton() const { return done_; }

private:
    void retranslate();
    void done();

    BoulderSheetInputs inputs_;
    FrostedAppBar* bar_ = nullptr;
    GradientButton* done_ = nullptr;
    bool closing_ = false;
};

}  // namespace vrex
