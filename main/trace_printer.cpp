#include "main/trace_printer.hpp"

#include "engine/audio.hpp"
#include "engine/director.hpp"
#include "engine/layers.hpp"
#include "engine/settings.hpp"

namespace pp::program {

namespace {

// "sound FILE", "music FILE", "volume music|effects V"; other audio calls are not traced.
void traceAudio(TracePrinter& printer, const eng::AudioEvent& e) {
  using K = eng::AudioEvent::Kind;
  switch (e.kind) {
    case K::PlayEffect:
      printer.line("sound", e.file);
      break;
    case K::PlayMusic:
      printer.line("music", e.file);
      break;
    case K::MusicVolume:
      printer.line("volume", "music " + eng::formatFloat(e.value));
      break;
    case K::EffectsVolume:
      printer.line("volume", "effects " + eng::formatFloat(e.value));
      break;
    default:
      break;
  }
}

std::string firstChildName(const eng::Scene* scene) {
  if (!scene || scene->children().empty()) return {};
  return scene->children().front()->name;
}

}  // namespace

TracePrinter::~TracePrinter() {
  if (installed_) {
    eng::audio().setObserver(nullptr);
    eng::settings().setObserver(nullptr);
  }
  std::fflush(out_);
}

void TracePrinter::install() {
  installed_ = true;
  eng::audio().setObserver([this](const eng::AudioEvent& e) { traceAudio(*this, e); });
  eng::settings().setObserver([this](const std::string& key, const std::string& value) {
    line("setting", key + " " + value);
  });
  eng::Director& d = eng::director();
  pushed_ = d.onScenePushed([this](eng::Scene* scene) { line("push", firstChildName(scene)); });
  popped_ = d.onScenePopped([this] { line("pop", {}); });
}

void TracePrinter::line(const std::string& kind, const std::string& details) {
  print(eng::director().time(), kind, details);
}

void TracePrinter::exit(int status, double time) {
  print(time, "exit", std::to_string(status));
  std::fflush(out_);
}

void TracePrinter::print(double time, const std::string& kind, const std::string& details) {
  lastTime_ = time;
  if (details.empty())
    std::fprintf(out_, "%.3f %s\n", time, kind.c_str());
  else
    std::fprintf(out_, "%.3f %s %s\n", time, kind.c_str(), details.c_str());
  // Line by line: a crash or a kill loses nothing that happened before it.
  std::fflush(out_);
}

}  // namespace pp::program
