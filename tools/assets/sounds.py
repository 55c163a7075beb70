"""Every sound of the app: praise voices (text-to-speech, trimmed, pitched
and matched in loudness), synthesised effects and the looping music, all
encoded as MP3 by lame.

Usage: sounds.py ASSETS_DIR WORK_DIR"""

import os
import subprocess
import sys
import wave

import numpy as np

SR = 44100
RNG_SEED = 20260101

PRAISE = {
    "welldone.mp3": "Well done!",
    "verygood.mp3": "Very good!",
    "goodjob.mp3": "Good job!",
    "good.mp3": "Good!",
    "fantastic.mp3": "Fantastic!",
    "excellent.mp3": "Excellent!",
    "awesome.mp3": "Awesome!",
}
# Festival's HTS voice (statistical, 32 kHz) is the most natural English
# voice Debian ships; lifted by 3.5 semitones it sounds young and bright.
# Its engine option -r 0.82 slows it to a pace small children follow.
VOICE = ("(begin (voice_cmu_us_slt_arctic_hts) (set! hts_engine_params "
         "(append hts_engine_params '((\"-r\" 0.82)))))")
VOICE_PITCH_CENTS = 350
# The voices' level sets the mix: played on both channels at the effects
# volume 1.0 they measure about -18 LUFS, 10 LU above the music at its
# volume 0.1 (about -28 LUFS), so the music is heard under them.
VOICE_RMS_DB = -20.0


# ------------------------------------------------------------ file helpers
def write_wav(path, samples, channels=1):
    """16-bit PCM; samples in [-1, 1], shape (n,) or (n, 2)."""
    data = np.clip(samples, -1.0, 1.0)
    pcm = np.round(data * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2
        n, ch = w.getnframes(), w.getnchannels()
        data = np.frombuffer(w.readframes(n), "<i2").astype(np.float64)
        return data.reshape(-1, ch)[:, 0] / 32768.0, w.getframerate()


def encode_mp3(wav, mp3, bitrate, mono=True):
    # No ID3 tag is written, so nothing but the audio and the encoder's
    # gapless (LAME) tag ends up in the file.
    cmd = ["lame", "--quiet", "--noreplaygain", "-q", "2", "--cbr", "-b",
           str(bitrate), "-m", "m" if mono else "j", "--resample", "44.1",
           wav, mp3]
    subprocess.run(cmd, check=True)


def db_rms(x):
    return 20 * np.log10(np.sqrt(np.mean(x * x)) + 1e-12)


# ------------------------------------------------------------ synthesis
def t_axis(dur):
    return np.arange(int(dur * SR)) / SR


def tone(freq, dur, partials=((1, 1.0),), decay=0.3, attack=0.004):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for mult, amp in partials:
        out += amp * np.sin(2 * np.pi * freq * mult * t) * np.exp(
            -t / (decay / mult ** 0.5))
    env = np.minimum(1.0, t / attack)
    return out * env


def bell(freq, dur=0.6, decay=0.25):
    return tone(freq, dur, ((1, 1.0), (2.0, 0.35), (3.01, 0.15)), decay)


def marimba(freq, dur=0.9):
    return tone(freq, dur, ((1, 1.0), (4.0, 0.25), (9.8, 0.05)), 0.45,
                0.003)


def pluck_bass(freq, dur=0.6):
    return tone(freq, dur, ((1, 1.0), (2, 0.4), (3, 0.1)), 0.35, 0.006)


def brass(freq, dur):
    t = t_axis(dur)
    out = np.zeros_like(t)
    bright = 1 - np.exp(-t / 0.05)
    for n in range(1, 9):
        out += (1.0 / n) * bright ** (n / 2) * np.sin(
            2 * np.pi * freq * n * t + 0.3 * n)
    env = np.minimum(1, t / 0.02) * np.exp(-t / (dur * 1.2))
    rel = np.minimum(1, (dur - t) / 0.05)
    return out * env * rel * 0.35


def noise(dur, rng):
    return rng.uniform(-1, 1, int(dur * SR))


def band(x, lo, hi):
    """Crude band-pass through the FFT; fine for short effects."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / SR)
    spectrum[(f < lo) | (f > hi)] = 0
    return np.fft.irfft(spectrum, len(x))


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'E5' -> MIDI number."""
    return 12 * (int(name[1:]) + 1) + NOTE[name[0]]


def mix_at(buf, sound, start, gain=1.0, wrap=False):
    i = int(round(start * SR))
    n = len(sound)
    if wrap:
        idx = (np.arange(n) + i) % len(buf)
        np.add.at(buf, idx, sound * gain)
    else:
        end = min(len(buf), i + n)
        buf[i:end] += sound[:end - i] * gain


def finish(x, peak_db=-1.0, fade=0.005):
    x = x - np.mean(x)
    n = int(fade * SR)
    x[-n:] *= np.linspace(1, 0, n)
    return x / np.max(np.abs(x)) * 10 ** (peak_db / 20)


# ------------------------------------------------------------ effects
def tap_item():
    t = t_axis(0.14)
    f = 520 + 520 * (1 - np.exp(-t / 0.03))
    phase = 2 * np.pi * np.cumsum(f) / SR
    x = np.sin(phase) * np.exp(-t / 0.04) * np.minimum(1, t / 0.002)
    return finish(x, -3)


def tap_button():
    rng = np.random.default_rng(RNG_SEED + 1)
    x = tone(1400, 0.09, ((1, 1.0), (1.72, 0.5)), 0.02, 0.001)
    x += 0.3 * band(noise(0.09, rng), 2000, 8000) * np.exp(
        -t_axis(0.09) / 0.004)
    return finish(x, -3)


def sparkle(kind):
    rng = np.random.default_rng(RNG_SEED + 10 + kind)
    buf = np.zeros(int(1.1 * SR))
    if kind == 1:
        notes = ["C6", "E6", "G6", "C7", "E7", "G7"]
        for i, n in enumerate(notes):
            mix_at(buf, bell(midi(note(n)), 0.7, 0.22), i * 0.055,
                   0.8 - i * 0.07)
    else:
        pent = [note(n) for n in ("C7", "D7", "E7", "G7", "A7", "C8")]
        for i in range(12):
            n = pent[rng.integers(len(pent))]
            mix_at(buf, bell(midi(n), 0.5, 0.15), i * 0.045 +
                   rng.uniform(0, 0.02), 0.7 * (1 - i / 16))
        mix_at(buf, bell(midi(note("G6")), 0.9, 0.35), 0.0, 0.5)
    return finish(buf, -2)


def view_done():
    buf = np.zeros(int(2.3 * SR))
    seq = [("G4", 0.0, 0.14), ("C5", 0.15, 0.14), ("E5", 0.30, 0.14),
           ("G5", 0.45, 0.9)]
    for n, start, dur in seq:
        mix_at(buf, brass(midi(note(n)), dur), start)
    for n in ("C4", "E4", "G4", "C5"):
        mix_at(buf, brass(midi(note(n)), 1.3), 0.45, 0.45)
    for i, n in enumerate(("C6", "E6", "G6", "C7", "E7", "G7", "C8")):
        mix_at(buf, bell(midi(note(n)), 0.8, 0.3), 0.5 + i * 0.07, 0.35)
    rng = np.random.default_rng(RNG_SEED + 20)
    t = t_axis(1.6)
    shimmer = band(noise(1.6, rng), 6000, 14000) * np.exp(-t / 0.5)
    mix_at(buf, shimmer * np.minimum(1, t / 0.05), 0.45, 0.12)
    return finish(buf, -1)


def camera():
    rng = np.random.default_rng(RNG_SEED + 30)
    buf = np.zeros(int(0.35 * SR))
    t1 = t_axis(0.03)
    click = band(noise(0.03, rng), 1500, 9000) * np.exp(-t1 / 0.006)
    mix_at(buf, click, 0.0, 1.0)
    t2 = t_axis(0.12)
    clack = band(noise(0.12, rng), 600, 5000) * np.exp(-t2 / 0.02)
    clack += 0.8 * np.sin(2 * np.pi * 160 * t2) * np.exp(-t2 / 0.03)
    mix_at(buf, clack, 0.085, 0.9)
    whirr = band(noise(0.12, rng), 3000, 7000) * 0.15
    mix_at(buf, whirr * np.hanning(len(whirr)), 0.13, 1.0)
    return finish(buf, -2)


# ------------------------------------------------------------ music
BPM = 96
BEAT = 60.0 / BPM
BARS = 16
CHORDS = [("C3", ("C4", "E4", "G4")), ("A2", ("A3", "C4", "E4")),
          ("F2", ("F3", "A3", "C4")), ("G2", ("G3", "B3", "D4"))]
MELODY = [
    [("E5", 1), ("G5", 1), ("E5", 1), ("C5", 1)],
    [("A4", 1), ("C5", 1), ("E5", 2)],
    [("F5", 1), ("E5", 1), ("D5", 1), ("C5", 1)],
    [("D5", 2), ("G4", 2)],
    [("E5", 0.5), ("F5", 0.5), ("G5", 1), ("G5", 1), ("E5", 1)],
    [("A5", 1), ("G5", 1), ("E5", 2)],
    [("F5", 1), ("A5", 1), ("G5", 1), ("F5", 1)],
    [("D5", 1), ("E5", 0.5), ("D5", 0.5), ("D5", 2)],
    [("G5", 1.5), ("E5", 0.5), ("C5", 1), ("E5", 1)],
    [("C6", 1), ("A5", 1), ("E5", 2)],
    [("A5", 1), ("G5", 1), ("F5", 1), ("A5", 1)],
    [("G5", 2), ("D5", 2)],
    [("E5", 1), ("G5", 1), ("C6", 1), ("G5", 1)],
    [("A5", 1.5), ("G5", 0.5), ("E5", 1), ("C5", 1)],
    [("D5", 1), ("F5", 1), ("A5", 1), ("F5", 1)],
    [("D5", 1), ("B4", 1), ("G4", 2)],
]


def pad(freqs, dur):
    t = t_axis(dur)
    out = np.zeros_like(t)
    for f in freqs:
        for det in (-0.15, 0.15):
            out += np.sin(2 * np.pi * (f + det) * t)
    env = np.minimum(1, t / 0.4) * np.minimum(1, (dur - t) / 0.4)
    return out * env / (2 * len(freqs))


def music():
    """A 16-bar loop rendered on a circle: every note's tail wraps round
    to the start, so the end runs into the beginning without a seam."""
    n = int(round(BARS * 4 * BEAT * SR))
    left = np.zeros(n)
    right = np.zeros(n)
    rng = np.random.default_rng(RNG_SEED + 40)

    def both(sound, start, gain, pan):
        mix_at(left, sound, start, gain * (1 - pan) ** 0.5, wrap=True)
        mix_at(right, sound, start, gain * (1 + pan) ** 0.5, wrap=True)

    for bar in range(BARS):
        t0 = bar * 4 * BEAT
        root, triad = CHORDS[bar % 4]
        both(pad([midi(note(x)) for x in triad], 4 * BEAT + 0.3), t0, 0.22,
             0.0)
        for beat in (0, 2):
            both(pluck_bass(midi(note(root)), 1.0), t0 + beat * BEAT, 0.5,
                 0.0)
        for beat in (1, 3):
            both(pluck_bass(midi(note(root) + 7), 0.6), t0 + beat * BEAT,
                 0.25, 0.0)
        # Soft shaker on the off-beats and a gentle kick on the one.
        for eighth in range(8):
            if eighth % 2 == 1:
                sh = band(noise(0.06, rng), 5000, 12000) * np.exp(
                    -t_axis(0.06) / 0.015)
                both(sh, t0 + eighth * BEAT / 2, 0.10, 0.3)
        tk = t_axis(0.25)
        kick = np.sin(2 * np.pi * np.cumsum(50 + 90 * np.exp(-tk / 0.03))
                      / SR) * np.exp(-tk / 0.12)
        both(kick, t0, 0.35, 0.0)
        pos = 0.0
        for name, beats in MELODY[bar]:
            f = midi(note(name))
            both(marimba(f, 1.2), t0 + pos * BEAT, 0.55, -0.25)
            both(bell(f * 2, 0.8, 0.3), t0 + pos * BEAT, 0.12, 0.35)
            pos += beats
    stereo = np.stack([left, right], axis=1)
    # Master loud enough for the 0.1 music volume: soft-clip, then peak at
    # -1 dBFS. The clipper has no memory, so the loop stays seamless; the
    # file measures about -8 LUFS.
    stereo /= np.max(np.abs(stereo))
    drive = 2.6
    stereo = np.tanh(stereo * drive) / np.tanh(drive)
    stereo *= 10 ** (-1.0 / 20) / np.max(np.abs(stereo))
    return stereo


# ------------------------------------------------------------ voices
def speak(text, work, name):
    txt = os.path.join(work, name + ".txt")
    raw = os.path.join(work, name + "_tts.wav")
    shaped = os.path.join(work, name + "_shaped.wav")
    with open(txt, "w") as f:
        f.write(text + "\n")
    subprocess.run(["text2wave", "-eval", VOICE, txt, "-o", raw],
                   check=True, stdout=subprocess.DEVNULL)
    # Trim the leading and trailing silence (a low threshold at the start
    # keeps soft first consonants such as the f of "fantastic"), lift the
    # pitch, brighten a little, resample to 44.1 kHz.
    subprocess.run(["sox", "-D", raw, "-r", str(SR), shaped,
                    "silence", "1", "0.005", "-50d", "reverse",
                    "silence", "1", "0.01", "-45d", "reverse",
                    "pitch", str(VOICE_PITCH_CENTS), "treble", "+3",
                    "highpass", "90", "rate", "-v", str(SR)], check=True)
    x, sr = read_wav(shaped)
    assert sr == SR
    x = x * 10 ** ((VOICE_RMS_DB - db_rms(x)) / 20)
    # Keep the peaks below full scale without hard clipping.
    peak = np.max(np.abs(x))
    if peak > 0.95:
        x = np.tanh(x / peak * 1.5) / np.tanh(1.5) * 0.95
    n = int(0.008 * SR)
    x[:n] *= np.linspace(0, 1, n)
    x[-n:] *= np.linspace(1, 0, n)
    return np.concatenate([np.zeros(int(0.02 * SR)), x,
                           np.zeros(int(0.03 * SR))])


def main():
    assets, work = sys.argv[1:3]
    os.makedirs(work, exist_ok=True)
    effects = {
        "TapItem.mp3": tap_item(),
        "TapButton.mp3": tap_button(),
        "Sparkle_1.mp3": sparkle(1),
        "Sparkle_2.mp3": sparkle(2),
        "ViewDone.mp3": view_done(),
        "camera.mp3": camera(),
    }
    for name, text in PRAISE.items():
        effects[name] = speak(text, work, name[:-4])
    for name, x in effects.items():
        wav = os.path.join(work, name[:-4] + ".wav")
        write_wav(wav, x)
        encode_mp3(wav, os.path.join(assets, name), 96)
    wav = os.path.join(work, "music.wav")
    write_wav(wav, music(), channels=2)
    encode_mp3(wav, os.path.join(assets, "music.mp3"), 128, mono=False)
    with open(os.path.join(work, "sounds.txt"), "w") as f:
        f.write("\n".join(sorted(list(effects) + ["music.mp3"])) + "\n")


if __name__ == "__main__":
    main()
