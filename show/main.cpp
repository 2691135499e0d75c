/*
 * Builds the platform before the program that runs on it.
 */
#include "platform/linux/linux_platform.h"
#include "show/program.h"

int main() {
  brelvank::platform::LinuxPlatform platform;
  return brelvank::run_program(platform.parts());
}
