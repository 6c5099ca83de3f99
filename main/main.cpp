#include "platform/os/os.h"

// Program entry. Until the application runtime lands, the executable only proves that
// the layers link and the host layer answers.
int main(int, char**) {
  OSReport("quorvel: host layer up; no application runtime yet\n");
  return 0;
}
