// The RIP row buttons by row number.
#include "builder/menu_templates.h"

#include <array>

#include "common/failure.h"

namespace vestrel {

std::string_view MenuTemplates::rip_row_button(int row) {
  static constexpr std::array<std::string_view, 10> kRows = {
      RipRowButton1, RipRowButton2, RipRowButton3, RipRowButton4, RipRowButton5,
      RipRowButton6, RipRowButton7, RipRowButton8, RipRowButton9, RipRowButton10,
  };
  if (row < 1 || row > static_cast<int>(kRows.size())) throw Failure(FailureCode::kSubscriptOutOfRange);
  return kRows[static_cast<std::size_t>(row - 1)];
}

}  // namespace vestrel
