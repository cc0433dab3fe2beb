/*
 * Carries out one service per entry: body() starts up, connects the callbacks, lets the function
 * code choose a screen and then passes control to module M. The services work on one screen, built
 * on the record manager held here.
 */
#include "utility/zarno.h"

#include "engine/record_manager.h"
#include "kernel/module_codes.h"
#include "screen/screen.h"
#include "utility/application_menu.h"
#include "utility/im_export_screen.h"
#include "utility/open_application.h"
#include "utility/print_options.h"
#include "utility/printer_environment.h"

namespace zarn::utility {

namespace {

class Zarno : public Module {
 public:
  explicit Zarno(Session& session)
      : Module(session, ModuleKind::O),
        rm_(session, setting().records),
        scr_(session, rm_, setting().screen) {}

 protected:
  void body() override {
    if (!common_startup()) end_run(1);
    // Set before the switch so that the services run with both callbacks in place.
    rm_.on_creating = [this](const Text& name) {
      scr_.clear_message_rows();
      scr_.locate(24, 1);
      scr_.print("CREATING-> " + name);
    };
    scr_.on_close_request = [this] { close_and_end(scr_); };

    // The cases have no break and rely on hand_over() not returning; a new case must end the same
    // way.
    switch (b.function_code) {
      case fn::kApplicationSelection:
      case fn::kClose:
        application_menu(scr_);
        open_application(scr_);
        hand_over(ModuleKind::M);
      case fn::kPrinting: print_options_screen(scr_, rm_); hand_over(ModuleKind::M);
      case fn::kPrinterEnvironment: environment_screens(scr_); hand_over(ModuleKind::M);
      case fn::kImportExport: im_export(scr_); hand_over(ModuleKind::M);
      default: {
        Text msg = "Entered ZARNO with function code of " + number_text(b.function_code);
        scr_.error_line(msg);
        // Brings the message to the display before the run ends with code 1.
        s.display().present();
        end_run(1, "ERROR >>> " + msg);
      }
    }
  }

 private:
  // Must stay declared before scr_, whose constructor receives it: members are built in order of
  // declaration.
  engine::RecordManager rm_;
  screen::Screen scr_;
};

}  // namespace

std::unique_ptr<Module> make_zarno(Session& s) { return std::make_unique<Zarno>(s); }

}  // namespace zarn::utility
