#pragma once

#include <QString>
#include <stdexcept>

namespace velmora {

// An error that ends a handler and reaches the user through the application's error box: a picture that
// does not decode, a file that cannot be written.
class VelmoraError : public std::runtime_error {
public:
    explicit VelmoraError(const QString& message) : std::runtime_error(message.toStdString()), text(message) {}
    const QString& message() const { return text; }

private:
    QString text;
};

} // namespace velmora
