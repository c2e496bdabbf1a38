#pragma once

// The page of a shared join link, "/comp/<competition id>.<password>": the gate of that competition
// with the password filled in, joining by itself; a token of another shape shows the
// not-available page.
#include <QString>
#include <QWidget>

namespace vrex {

class CompGateScreen;

class CompJoinLinkScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompJoinLinkScreen(const QString& token, QWidget* parent = nullptr);

    // The gate the token opened; null when the token was not a join token.
    CompGateScreen* gate() const { return gate_; }

private:
    CompGateScreen* gate_ = nullptr;
};

}  // namespace vrex
