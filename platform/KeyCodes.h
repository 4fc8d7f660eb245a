// The engine's character codes for special keys and its modifier bits.
#pragma once

#include <cstdint>

constexpr std::uint32_t KEY_Home = 1;
constexpr std::uint32_t KEY_End = 4;
constexpr std::uint32_t KEY_Backspace = 8;
constexpr std::uint32_t KEY_Tab = 9;
constexpr std::uint32_t KEY_Return = 13;  // the keypad's Enter too
constexpr std::uint32_t KEY_Escape = 27;
constexpr std::uint32_t KEY_Left = 28;
constexpr std::uint32_t KEY_Right = 29;
constexpr std::uint32_t KEY_Up = 30;
constexpr std::uint32_t KEY_Down = 31;
constexpr std::uint32_t KEY_Delete = 127;  // forward delete

constexpr std::uint32_t KEYMOD_Command = 256;
constexpr std::uint32_t KEYMOD_Shift = 512;
constexpr std::uint32_t KEYMOD_CapsLock = 1024;
constexpr std::uint32_t KEYMOD_Option = 2048;  // Alt
constexpr std::uint32_t KEYMOD_Control = 4096;

#if defined(__linux__)
// Linux desktops keep the Super key for themselves: Control also sets the Command bit, so
// Command shortcuts are typed with Control.
constexpr bool KEYMOD_ControlIsCommand = true;
#else
constexpr bool KEYMOD_ControlIsCommand = false;
#endif
