// The fixed lines of both menus, byte for byte: the RIP menu's RIPscrip
// commands and the text menu's code page 437 box with the BBS's @-codes.
#pragma once

#include <string_view>

#include "common/text_menu_layout.h"

namespace vestrel {

// Every template but TextBoxEdge is written as a whole line, then CR LF.
// Runs of blanks are spelled out and their length is given beside them.
struct MenuTemplates {
  // RIP page header. Header1 clears the screen and every mouse field.
  static constexpr std::string_view RipHeader1 = "!|w0000271610|v0000HR9P|*|1K|Y01000200|c0F|=00000001|W00";
  static constexpr std::string_view RipHeader2 = "!|@6Y0AVestrel|Y00000100";
  static constexpr std::string_view RipHeader3 =
      "!|c09|@0014"
      "                                                         "  // 57
      "No graphics";
  static constexpr std::string_view RipHeader4 =
      "!|@001E"
      "                                                         "  // 57
      "Ansi ";
  static constexpr std::string_view RipHeader5 =
      "!|@001O"
      "   Door Name"
      "                 "  // 17
      "Last User"
      "             "  // 13
      "Used  Rip  Date    Time    ";
  static constexpr std::string_view RipButtonStyle = "!|1B00000200ZY030F080F080100020B07000000";

  // RIP page footer. Exit sends S and a carriage return only while more
  // pages follow; Next Page sends "C^" with nothing after the caret.
  static constexpr std::string_view RipExitMore =
      "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>S^M ^M";
  static constexpr std::string_view RipExitLast =
      "!|1B00000201DY030F080F080900020B07000000|1U0K8M5U961X00<>Exit Doors<>^M";
  static constexpr std::string_view RipReList = "!|1U648MBO962A00<>ReList<>SL^M";
  static constexpr std::string_view RipNextPage = "!|1UBY8MH8962600<>Next Page<>C^";
  static constexpr std::string_view RipTimeLeft = "!|c09|@0082   @FIRST@ You have @LEFT@ Minites left";
  static constexpr std::string_view RipSceneEnd = "!|w000000000L|#|#|#";

  // One button a door row; row 1 is the lowest on the screen, row 10 the
  // highest. The label and the host command follow the "<>".
  static constexpr std::string_view RipRowButton1 = "!|1U0K78H87S0W00<>";
  static constexpr std::string_view RipRowButton2 = "!|1U0K6OH8780W00<>";
  static constexpr std::string_view RipRowButton3 = "!|1U0K64H86O0W00<>";
  static constexpr std::string_view RipRowButton4 = "!|1U0K5KH8640W00<>";
  static constexpr std::string_view RipRowButton5 = "!|1U0K50H85K0W00<>";
  static constexpr std::string_view RipRowButton6 = "!|1U0K4GH8500W00<>";
  static constexpr std::string_view RipRowButton7 = "!|1U0K3WH84G0W00<>";
  static constexpr std::string_view RipRowButton8 = "!|1U0K3CH83W0W00<>";
  static constexpr std::string_view RipRowButton9 = "!|1U0K2SH83C0W00<>";
  static constexpr std::string_view RipRowButton10 = "!|1U0K28H82S0W00<>";

  // Text page header and footer: a box of 73 interior columns.
  static constexpr std::string_view TextBoxTop = text_menu::kBoxTop;
  static constexpr std::string_view TextTitle =
      "@0B@ \xB3"
      "                        "  // 24
      "@0C@  The VESTREL"
      "                                    "  // 36
      "@0B@\xB3";
  static constexpr std::string_view TextLegendN =
      "@0B@ \xB3"
      "@0E@"
      "                                                       "  // 55
      "Nographics        "
      "@0B@\xB3";
  static constexpr std::string_view TextLegendA =
      "@0B@ \xB3"
      "@0E@"
      "                                                       "  // 55
      "Ansi              "
      "@0B@\xB3";
  static constexpr std::string_view TextColumnHeader =
      "@0B@ \xB3"
      "@0E@ ## Door NAME"
      "               "  // 15
      "Last User"
      "            "  // 12
      "Used  Rip  Date   Time  "
      "@0B@\xB3";
  static constexpr std::string_view TextBoxSeparator = text_menu::kBoxSeparator;
  static constexpr std::string_view TextBoxBottom = text_menu::kBoxBottom;
  // Not a line: it opens and closes every door line of the text menu.
  static constexpr std::string_view TextBoxEdge = text_menu::kBoxEdge;
  static constexpr std::string_view TextTimeLeft = "   @FIRST@ You have @LEFT@ Minites left";

  // Control lines of both menus.
  static constexpr std::string_view ClearScreenLine = text_menu::kClearScreenLine;
  static constexpr std::string_view NoPauseLine = text_menu::kNoPauseLine;
  static constexpr std::string_view PauseLine = text_menu::kPauseLine;

  // RipRowButton1 to RipRowButton10 by the row of a page, 1 to 10.
  static std::string_view rip_row_button(int row);
};

}  // namespace vestrel
