// Process entry: everything happens in tc::process_main.
#include "shell/application.h"
#include "startup/process_main.h"

int main(int argc, char** argv) { return tc::process_main(argc, argv, &tc::shell::app_main); }
