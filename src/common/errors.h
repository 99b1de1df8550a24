// Errors that end an event handler and reach the user through the application's error report.
#pragma once

#include <QString>
#include <stdexcept>

namespace tv {

// An error whose text is already worded for the user (Japanese where the program has a fixed text).
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A text that had to be a whole number and was not; the message names the text.
class ConversionError : public UserError {
public:
    using UserError::UserError;
};

// A picture file that exists but cannot be read as a bitmap.
class PictureError : public UserError {
public:
    using UserError::UserError;
};

}  // namespace tv
