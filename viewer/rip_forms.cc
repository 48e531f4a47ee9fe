// The RIP menu page by page, as pictures and as a list of buttons.
#include "viewer/rip_forms.h"

#include <cstdio>

namespace vestrel {

namespace {

// Bytes as text: tabs, line ends and other control bytes escaped, so that
// a field never breaks its line or its column.
std::string readable(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': text += "\\\\"; break;
      case '\r': text += "\\r"; break;
      case '\n': text += "\\n"; break;
      case '\t': text += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", byte);
          text += hex;
        } else {
          text += c;
        }
    }
  }
  return text;
}

std::string key_name(int hotkey) {
  switch (hotkey) {
    case 0: return "";
    case ' ': return "Space";
    case '\r': return "Enter";
    case 27: return "Esc";
    default: break;
  }
  if (hotkey > ' ' && hotkey < 0x7F) return std::string(1, static_cast<char>(hotkey));
  return readable(std::string(1, static_cast<char>(hotkey)));
}

}  // namespace

std::vector<DrawnPage> draw_rip_menu(std::string_view bytes, RipWarnings& warnings) {
  std::vector<DrawnPage> drawn;
  for (const RipPage& page : read_rip_pages(bytes, warnings)) drawn.push_back(draw_rip_page(page, warnings));
  return drawn;
}

std::string png_name(std::string_view prefix, int page) {
  return std::string(prefix) + "-" + std::to_string(page) + ".png";
}

std::string button_list(const std::vector<DrawnPage>& pages) {
  std::string list = "page\tx0\ty0\tx1\ty1\tlabel\thotkey\tsends\n";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (const RipButton& button : pages[i].buttons) {
      list += std::to_string(i + 1) + "\t" + std::to_string(button.rect.x0) + "\t" + std::to_string(button.rect.y0) +
              "\t" + std::to_string(button.rect.x1) + "\t" + std::to_string(button.rect.y1) + "\t" +
              readable(button.label) + "\t" + key_name(button.hotkey) + "\t" +
              readable(host_command_bytes(button.host_command)) + "\n";
    }
  }
  return list;
}

}  // namespace vestrel
