/*
 * Stores empty text as a null pointer and reads it back as an empty string.
 */
#include "records/conversation.h"

#include <ostream>
#include <utility>

namespace tsumiki {

SharedText::SharedText(std::string text)
    : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}

const std::string& SharedText::str() const {
  // Static because the returned reference must outlive the call.
  static const std::string kNone;
  return text_ ? *text_ : kNone;
}

std::ostream& operator<<(std::ostream& out, const SharedText& text) {
  return out << text.str();
}

}  // namespace tsumiki
