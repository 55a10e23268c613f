#pragma once
// Why a piece of work was not done, in one shape for all of core: empty when
// it was done, else the one line the user reads. A result that can be
// refused carries one `TRefusal Refusal;` and callers test `if (r.Refusal)`.
// A category enum stays beside it only where callers act on the category
// itself (an exit status, a success that is not a refusal, what the window
// draws); its text is never kept anywhere but here.

#include <string>
#include <utility>

namespace orvika {

struct TRefusal {
  std::string Reason;  // empty: not refused

  bool Refused() const { return !Reason.empty(); }
  explicit operator bool() const { return Refused(); }
};

// A refusal for this reason; the reason must not be empty.
inline TRefusal Refuse(std::string reason) { return TRefusal{std::move(reason)}; }

}  // namespace orvika
