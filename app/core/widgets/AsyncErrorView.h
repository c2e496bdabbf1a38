#pragma once

#include <QWidget>

#include <exception>
#include <functional>

namespace vrex {

class ActionButton;
class StyledText;

// A failed load inside a page: centred, a cloud-off icon (40, muted), the sentence of
// friendlyErrorMessage (14, weight 600, secondary), and only with a retry action an outlined
// "retry" button with a refresh icon that runs it.
class AsyncErrorView : public QWidget {
    Q_OBJECT
public:
    explicit AsyncErrorView(std::exception_ptr error, std::function<void()> retry = {}, QWidget* parent = nullptr);

    QString message() const;
    // The retry button, or nullptr without a retry action.
    ActionButton* retryButton() const { return retry_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::exception_ptr error_;
    StyledText* message_;
    ActionButton* retry_ = nullptr;
};

}  // namespace vrex
