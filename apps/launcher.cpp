#include "apps/launcher.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/dates.h"
#include "engine/checker.h"
#include "engine/dictionary.h"
#include "engine/layouts.h"
#include "engine/record_manager.h"
#include "kernel/module_codes.h"
#include "screen/form_database.h"
#include "screen/resource_notation.h"
#include "screen/screen.h"
#include "utility/open_application.h"

namespace zarn::app {

namespace {

using namespace engine::layout;

const char kFormFile[] = "ZARN-SCR.T22";

// The resources compiled into the binary, compiled once per process: every start reads its
// message lines and checks the screen-form database against its texts.
const screen::ResourceSet& embedded_resources() {
  static const screen::ResourceSet set = screen::compile_embedded_resources();
  return set;
}

class Launcher : public Module {
 public:
  explicit Launcher(Session& session)
      : Module(session, ModuleKind::Launcher),
        rm_(session, setting().records),
        scr_(session, rm_, setting().screen) {}

 protected:
  void body() override {
    fill_handover_block(s);
    engine::open_dictionary(s);
    SystemRecord sys = SystemRecord::parse(engine::read_dictionary(s, kSystemRecord));
    b.aux_file_name = trimmed(sys.aux_file_name);
    ensure_form_database(s);
    screen::open_form_database(s, rm_);

    if (sys.current_slot < kFirstAppSlot || sys.current_slot > kLastAppSlot ||
        AppSlot::parse(engine::read_dictionary(s, sys.current_slot)).empty()) {
      b.function_code = fn::kApplicationSelection;
      hand_over(ModuleKind::O);
    }
    utility::open_application(scr_);
    hand_over(ModuleKind::M);
  }

 private:
  engine::RecordManager rm_;
  screen::Screen scr_;
};

}  // namespace

void fill_handover_block(Session& s) {
  fill_run_fields(s);
  auto lines = embedded_resources().message_lines();
  HandoverBlock& b = s.block;
  for (std::size_t i = 0; i < lines.size() && i < b.message_lines.size(); ++i)
    b.message_lines[i] = lines[i];
}

void fill_run_fields(Session& s) {
  // The launcher starts a run: nothing of an earlier one is kept.
  s.close_all_files();
  s.application_open = false;
  HandoverBlock& b = s.block;
  b = HandoverBlock{};
  b.system_prefix = "ZRN";
  platform::DateTime now = s.pf.clock.now();
  b.today = date_code(now.year, now.month, now.day);
  b.today_key = int_hi_text(b.today);
  b.display_mode = s.settings.mono ? "M" : "C";
  b.video_segment = s.settings.mono ? 0xB000 : 0xB800;
  b.engine_options = kEngineOptions;
  b.pool[0] = "TOP";
}

namespace {

// The quick check of ZARN-SCR.T22 at every start: its structures are sound (the data-file
// checker) and it files every form and help text of the resources.
bool form_database_sound(Session& s, const std::vector<screen::StoredText>& texts) {
  engine::CheckOptions options;
  options.kind = engine::FileKind::ScreenForms;
  options.file_id = kMainDataFile;
  options.max_faults = 1;
  const auto report = engine::check_data_file(s.dos().resolve(kFormFile),
                                              engine::standard_description_set(), options);
  if (!report.sound()) return false;
  const std::set<std::string> filed(report.stored_texts.begin(), report.stored_texts.end());
  return std::all_of(texts.begin(), texts.end(), [&](const screen::StoredText& t) {
    return filed.count(chr(t.kind) + pad(t.name, 12)) > 0;
  });
}

}  // namespace

bool ensure_form_database(Session& s) {
  const std::string version = screen::resource_version_text(screen::embedded_resource_version());
  const std::vector<screen::StoredText> texts = embedded_resources().stored_texts();
  platform::Dos& dos = s.dos();
  if (dos.exists(kFormFile) && dos.exists(kFormDatabaseStamp)) {
    auto in = dos.open_input(kFormDatabaseStamp);
    // Derived data: a file that fails the check is built again rather than shown broken.
    if (in->read_line() == version && form_database_sound(s, texts)) return false;
  }
  // Build afresh: a file left half-built by an interrupted run has no matching stamp and is built
  // again at the next start, so the stamp is written last.
  if (dos.exists(kFormFile)) dos.remove(kFormFile);
  if (dos.exists(kFormDatabaseStamp)) dos.remove(kFormDatabaseStamp);
  engine::RecordManager rm(s, module_setting(ModuleKind::Launcher).records);
  screen::build_form_database(s, rm, texts);
  auto out = dos.open_output(kFormDatabaseStamp);
  out->write_line(version);
  out->close();
  return true;
}

void prepare_installation(Session& s) {
  fill_handover_block(s);
  engine::open_dictionary(s);
  ensure_form_database(s);
  s.reset();
}

std::unique_ptr<Module> make_launcher(Session& s) { return std::make_unique<Launcher>(s); }

}  // namespace zarn::app
