// The three questions that give a converted door its GraphicsAbility.
#pragma once

#include <string_view>

#include "common/console.h"
#include "common/text.h"

namespace vestrel {

// Yes only when the answer, as the prompt rules took it, upper-cases to "Y".
bool is_yes(std::string_view answer);

// Shows the door's name and asks whether it runs without graphics, with
// ANSI and with RIP. The GraphicsAbility is positional: N or a blank, A or
// a blank, R or a blank.
Text ask_graphics_ability(Console& console, std::string_view door_name);

}  // namespace vestrel
