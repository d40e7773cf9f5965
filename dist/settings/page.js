// What every area of the settings page uses: its elements, the settings copy and the note lines.

/** The page's elements by id. */
export const sel = Object.fromEntries([...document.querySelectorAll("[id]")].map((e) => [e.id, e]));

/** `cfg` is null until the first read. The other two describe the Windows default input. */
export const state = { cfg: null, startErr: null, dmChanged: false };

/** Writes a note line, or hides it when `text` is empty. `kind` is "err", "ok", "warn" or none. */
export function note(line, text, kind) {
  line.hidden = !text;
  line.textContent = text;
  if (text) line.className = kind ? `set-note ${kind}` : "set-note";
}
