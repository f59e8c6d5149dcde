// Installs the window layer's input translator (once; frames and menus call it when created).
#pragma once

namespace platform::menus {

void InstallInputTranslator();

}  // namespace platform::menus
