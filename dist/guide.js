// The help and licence page: one window with two modes.
import {
  $,
  MANUAL,
  applyDefMic,
  call,
  defMicKey,
  defMicNow,
  element,
  listen,
  readDefMic,
  writeFailLines,
} from "./common.js";

// Read at run time, so that what is shown is what is shipped.
const LICENSES = [
  ["잡음제거 엔진", "licenses/denoiser-BSD-3-Clause.txt"],
  ["가상마이크 드라이버", "licenses/sysvad-driver-MS-PL.txt"],
  ["WIL", "licenses/wil-MIT.txt"],
  ["Pretendard 글꼴", "licenses/pretendard-OFL.txt"],
  ["그 밖의 구성요소", "licenses/COMPONENTS.txt"],
];

const state = { cfg: null, startErr: null, dmChanged: false };
const button = $("hDefMic");
const note = $("hDefMicNote");
let defMicShown = null;
let licenseRequest = 0;

async function loadLicense(file) {
  const request = ++licenseRequest;
  $("licText").textContent = "불러오는 중…";
  const text = await fetch(file)
    .then((response) => response.text())
    .catch(() => "라이선스 원문을 불러오지 못했습니다. 잠시 뒤 다시 눌러 주세요.");
  if (request === licenseRequest) $("licText").textContent = text;
}

function showLicense() {
  const tabs = $("licTabs");
  if (tabs.childElementCount) return;
  for (const [label, file] of LICENSES) {
    const tab = element("button", "", label);
    tab.addEventListener("click", () => {
      for (const other of tabs.children) other.classList.toggle("on", other === tab);
      loadLicense(file);
    });
    tabs.append(tab);
  }
  tabs.firstElementChild.click();
}

function failNote(reason) {
  writeFailLines(note, reason, MANUAL);
  note.className = "one-note err";
  note.hidden = false;
}

function drawDefMic() {
  const done = defMicNow(state) === "off";
  button.textContent = done ? "설정되어 있습니다" : "기본 입력 장치로 설정";
  button.classList.toggle("done", done);
  if (note.matches(".err, .ok")) return;
  if (state.startErr) return failNote(state.startErr);
  note.textContent = "앱을 종료하면 원래 입력 장치로 되돌립니다.";
  note.hidden = !state.cfg?.restore_default_mic_on_exit;
}

async function onDefMic() {
  if (defMicNow(state) === "off") return;
  button.disabled = true;
  try {
    await applyDefMic(state);
    note.textContent = "윈도우 기본 입력 장치가 ORVELLA로 설정되었습니다.";
    note.className = "one-note ok";
    note.hidden = false;
  } catch (e) {
    failNote(e);
  }
  defMicShown = defMicKey(state);
  button.disabled = false;
  drawDefMic();
}

async function refreshDefMic() {
  const [cfg, defMic] = await Promise.all([call("get_config"), readDefMic()]);
  Object.assign(state, defMic, { cfg: cfg ?? state.cfg });
  if (defMicKey(state) !== defMicShown) {
    note.className = "one-note";
    defMicShown = defMicKey(state);
  }
  drawDefMic();
}

function setMode(mode) {
  const license = mode === "license";
  $("help").hidden = license;
  $("license").hidden = !license;
  if (license) showLicense();
  else refreshDefMic();
}

async function init() {
  state.cfg = (await call("get_config")) ?? { input_device: "", set_as_default_mic: false };
  setMode(new URLSearchParams(location.search).get("mode"));
  listen("guide-mode", setMode);
  listen("default-mic", refreshDefMic);
  listen("config-changed", refreshDefMic);
}

for (const id of ["hClose", "lClose"]) $(id).addEventListener("click", () => call("guide_close"));
button.addEventListener("click", onDefMic);
init();
