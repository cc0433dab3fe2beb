// The zarn command line: flags, the launcher and the driver loop.
#pragma once

namespace zarn::app {

int main(int argc, char** argv);

}  // namespace zarn::app
