// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the show: it loads the program and its files, hands the
// program its keys, draws its graphics screen and text grid, and offers a
// new start when the show has ended. The program calls in through the
// object made by makePage(); every call returns at once.
"use strict";

(() => {
  const screen = document.getElementById("screen");
  const graphicsCanvas = document.getElementById("graphics");
  const textCanvas = document.getElementById("text");
  const textCopy = document.getElementById("text-copy");
  const status = document.getElementById("status");
  const ended = document.getElementById("ended");
  const again = document.getElementById("again");
  const ownFiles = document.getElementById("own-files");
  const pageFilesButton = document.getElementById("page-files");
  const fullscreenButton = document.getElementById("fullscreen");

  const listName = "brelvank.qpl";
  const pictureName = "brelvank.bin";
  const pageFiles = new Map();     // the page's own copies, by name
  const visitorFiles = new Map();  // dropped or chosen by the visitor
  let font = null;                 // 256 glyphs of 16 rows, then their Unicode characters

  // What the running program's calls act on; null between runs.
  let current = null;
  let startWhenEnded = false;

  // 6-bit DAC level to the nearest 8-bit level: round(v * 255 / 63).
  const eightBit = (v) => Math.floor(((v & 63) * 255 + 31) / 63);

  // The sixteen colours of the text screen's attributes.
  const textColours = [
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  ];
  // As pixels of an ImageData viewed as 32-bit words (bytes R, G, B, A).
  const textPixels = textColours.map((c) => (0xff000000 | ((c & 0xff) << 16) | (c & 0xff00) | (c >> 16)) >>> 0);

  // The screen box in device pixels, kept up to date by the browser.
  let boxSize = { width: 1, height: 1 };
  function measureBox() {
    const box = screen.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    boxSize = { width: Math.max(1, Math.round(box.width * ratio)), height: Math.max(1, Math.round(box.height * ratio)) };
  }
  measureBox();
  new ResizeObserver(() => {
    measureBox();
    if (current !== null) current.resized();
  }).observe(screen);

  // The text grid: its 640x400 pixels are drawn onto its canvas enlarged by
  // whole factors with hard edges, and the browser scales that smoothly to
  // the 4:3 rectangle in the screen box, so that every row of the grid's
  // pixels comes out the same height.
  const textSource = document.createElement("canvas");
  textSource.width = 640;
  textSource.height = 400;
  const textSourceContext = textSource.getContext("2d");
  const textImage = textSourceContext.createImageData(640, 400);
  const textImagePixels = new Uint32Array(textImage.data.buffer);
  function showText() {
    textSourceContext.putImageData(textImage, 0, 0);
    const { width, height } = boxSize;
    const shown = width * 3 > height * 4 ? { width: Math.round((height * 4) / 3), height }
                                         : { width, height: Math.round((width * 3) / 4) };
    const across = Math.max(1, Math.ceil(shown.width / 640));
    const down = Math.max(1, Math.ceil(shown.height / 400));
    if (textCanvas.width !== 640 * across || textCanvas.height !== 400 * down) {
      textCanvas.width = 640 * across;
      textCanvas.height = 400 * down;
    }
    const ratio = window.devicePixelRatio || 1;
    textCanvas.style.left = `${(width - shown.width) / 2 / ratio}px`;
    textCanvas.style.top = `${(height - shown.height) / 2 / ratio}px`;
    textCanvas.style.width = `${shown.width / ratio}px`;
    textCanvas.style.height = `${shown.height / ratio}px`;
    const context = textCanvas.getContext("2d");
    context.imageSmoothingEnabled = false;
    context.drawImage(textSource, 0, 0, textCanvas.width, textCanvas.height);
  }

  // The character a cell shows, for the text copy; a NUL cell shows blank.
  function unicodeOf(byte) {
    const code = font[4096 + byte * 2] | (font[4096 + byte * 2 + 1] << 8);
    return String.fromCharCode(code === 0 ? 0x20 : code);
  }

  // A timer set from a timer's callback, as every sleep of the program is,
  // waits 4 ms at least once they nest deeply; one set from a message's
  // event does not. A sleep shorter than that hops over a message first.
  const shortestNestedTimer = 4;
  const hop = new MessageChannel();
  let afterHop = null;
  hop.port1.onmessage = () => {
    const next = afterHop;
    afterHop = null;
    next?.();
  };

  // The page's side of one run of the program.
  function makePage(run) {
    let framePassed = true;
    let textColumns = 0;
    let textRows = 0;
    let cells = new Uint8Array(0);  // the grid last shown: character, attribute
    let textFrameAsked = false;
    const graphicsContext = graphicsCanvas.getContext("2d");

    run.resized = () => {
      if (textColumns > 0) askTextFrame();
    };

    function drawText() {
      textFrameAsked = false;
      if (run !== current || textColumns === 0) return;
      const pixels = textImagePixels;
      pixels.fill(textPixels[0]);
      // A 40-column grid has cells twice as wide.
      const cellWidth = 640 / textColumns;
      const stretch = cellWidth / 8;
      let copy = "";
      for (let row = 0; row < textRows; ++row) {
        let line = "";
        for (let column = 0; column < textColumns; ++column) {
          const at = (row * textColumns + column) * 2;
          const character = cells[at];
          const attribute = cells[at + 1];
          const ink = textPixels[attribute & 15];
          const paper = textPixels[(attribute >> 4) & 7];
          for (let y = 0; y < 16; ++y) {
            const bits = font[character * 16 + y];
            const base = (row * 16 + y) * 640 + column * cellWidth;
            for (let x = 0; x < cellWidth; ++x) {
              pixels[base + x] = bits & (0x80 >> Math.floor(x / stretch)) ? ink : paper;
            }
          }
          line += unicodeOf(character);
        }
        copy += line.trimEnd() + "\n";
      }
      showText();
      textCopy.textContent = copy.trimEnd();
    }

    function askTextFrame() {
      if (textFrameAsked) return;
      textFrameAsked = true;
      requestAnimationFrame(drawText);
    }

    function showOnly(canvas) {
      graphicsCanvas.hidden = canvas !== graphicsCanvas;
      textCanvas.hidden = canvas !== textCanvas;
      status.hidden = true;
    }

    return {
      graphicsAvailable: () => graphicsContext !== null,
      openGraphics() {
        showOnly(graphicsCanvas);
      },
      closeGraphics() {
        // The last picture stays until something else is shown.
      },
      canvasWidth: () => boxSize.width,
      canvasHeight: () => boxSize.height,
      framePassed: () => framePassed,
      presentGraphics(heap, pixels, width, height, bands) {
        if (graphicsCanvas.width !== width || graphicsCanvas.height !== height) {
          graphicsCanvas.width = width;
          graphicsCanvas.height = height;
        }
        for (let i = 0; i < bands.length; i += 4) {
          const [x, y, bandWidth, bandHeight] = bands.subarray(i, i + 4);
          const image = new ImageData(
            new Uint8ClampedArray(heap.buffer, pixels + y * width * 4, bandHeight * width * 4), width, bandHeight);
          graphicsContext.putImageData(image, 0, y, x, 0, bandWidth, bandHeight);
        }
        run.presents += 1;
        framePassed = false;
        requestAnimationFrame(() => {
          framePassed = true;
          if (run.wakeOnFrame) run.wake?.();
        });
      },
      // The program sleeps until the time is up, or a key, a stop or the
      // frame it waits for wakes it early (1).
      sleep(milliseconds, wakeOnFrame, wakeUp) {
        let done = false;
        let timer = null;
        const finish = (early) => {
          if (done) return;
          done = true;
          clearTimeout(timer);
          afterHop = null;
          run.wake = null;
          run.wakeOnFrame = false;
          wakeUp(early ? 1 : 0);
        };
        const startTimer = () => {
          timer = setTimeout(() => finish(false), milliseconds);
        };
        if (milliseconds < shortestNestedTimer) {
          afterHop = startTimer;
          hop.port2.postMessage(null);
        } else {
          startTimer();
        }
        run.wakeOnFrame = wakeOnFrame && !framePassed;
        run.wake = () => finish(true);
      },
      // The program's text grid as it is now (character, attribute for each
      // cell, row by row), kept until the frame draws it.
      showText(grid, columns, rows, modeSet) {
        textColumns = columns;
        textRows = rows;
        cells = grid.slice();
        if (modeSet) showOnly(textCanvas);
        askTextFrame();
      },
      takeKeyEvent: () => run.keys.shift() ?? null,
      stopRequested: () => run.stopRequested,
      showEnded(exitStatus) {
        run.exitStatus = exitStatus;
        // Whatever is on the screen now is drawn before the page says more.
        if (textFrameAsked) drawText();
        setTimeout(() => showEndedPanel(run), 0);
      },
    };
  }

  function showEndedPanel(run) {
    if (run !== current) return;
    current = null;
    document.body.dataset.state = "ended";
    if (startWhenEnded) {
      startWhenEnded = false;
      start();
      return;
    }
    ended.hidden = false;
    // The window leaves fullscreen when it goes; the page's panel can take
    // the focus only once the page is back.
    const offerAgain = () => {
      if (current === null) again.focus();
    };
    if (document.fullscreenElement !== null) {
      document.exitFullscreen().then(offerAgain, offerAgain);
    } else {
      offerAgain();
    }
  }

  // Fullscreen is the screen alone, as in the window. The browser allows it
  // only from the visitor's own click or key.
  function toggleFullscreen() {
    if (document.fullscreenElement !== null) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    screen.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
    // The keys go to the show, not to the button left behind.
    if (current !== null) screen.focus();
  }
  if (document.fullscreenEnabled) {
    fullscreenButton.addEventListener("click", toggleFullscreen);
  } else {
    fullscreenButton.hidden = true;
  }

  // Keys go to the running show while the page has focus; the browser gets
  // none of them (F1's help, F3's search, F5's reload), except while the
  // visitor is on one of the page's own controls. Alt+Enter toggles
  // fullscreen, once a press, and goes on to the show as in the window,
  // whose keyboard reads pass it over.
  function onKey(event, pressed) {
    if (event.code === "Enter" && event.altKey) {
      event.preventDefault();
      if (pressed && !event.repeat && document.fullscreenEnabled) toggleFullscreen();
    }
    if (current === null) return;
    if (event.target instanceof HTMLButtonElement || event.target instanceof HTMLInputElement) return;
    event.preventDefault();
    current.keys.push({ code: event.code, pressed, repeat: event.repeat });
    current.wake?.();
  }
  window.addEventListener("keydown", (event) => onKey(event, true));
  window.addEventListener("keyup", (event) => onKey(event, false));
  window.addEventListener("blur", () => {
    current?.keys.push({ code: "blur", pressed: false, repeat: false });
    current?.wake?.();
  });

  // One of the page's files from the server: its bytes, or null and the status.
  async function fetchFile(name) {
    const response = await fetch(name, { cache: "no-cache" });
    return { status: response.status, bytes: response.ok ? new Uint8Array(await response.arrayBuffer()) : null };
  }

  // DOS names do not tell case, and the window takes a data file in any
  // case. A server tells case and lists nothing, so the page asks for the
  // spellings a copy of the files is likely to have: as named, in capitals
  // as DOS wrote them, and with a capital first letter.
  async function fetchDataFile(name) {
    const spellings = [name, name.toUpperCase(), name[0].toUpperCase() + name.slice(1)];
    for (const spelling of spellings) {
      const { status, bytes } = await fetchFile(spelling);
      if (bytes !== null || status !== 404) return bytes;
    }
    return null;
  }

  function start() {
    ended.hidden = true;
    textCopy.textContent = "";
    const run = { keys: [], stopRequested: false, exitStatus: null, presents: 0, wake: null, wakeOnFrame: false };
    current = run;
    document.body.dataset.state = "running";
    screen.focus();
    const files = new Map([...pageFiles, ...visitorFiles]);
    const page = makePage(run);
    window.brelvankRun = run;
    createBrelvank({
      page,
      noExitRuntime: true,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      preRun: [
        (module) => {
          // The program finds its two files in its current directory; a
          // missing one is simply not there, and the program says so.
          module.FS.mkdir("/show");
          for (const [name, bytes] of files) module.FS.writeFile(`/show/${name}`, bytes);
          module.FS.chdir("/show");
        },
      ],
    }).catch((error) => {
      status.hidden = false;
      status.textContent = `The show could not start: ${error}`;
    });
  }

  function restart() {
    if (current === null) {
      start();
    } else {
      // The show ends as by the window's close button; then the new one starts.
      startWhenEnded = true;
      current.stopRequested = true;
      current.wake?.();
    }
  }

  function describeOwnFiles() {
    const names = [...visitorFiles.keys()];
    ownFiles.textContent = names.length > 0 ? `Showing your own ${names.join(" and ")}.` : "";
    pageFilesButton.hidden = names.length === 0;
  }

  async function takeVisitorFiles(fileList) {
    let taken = 0;
    for (const file of fileList) {
      const name = file.name.toLowerCase();
      if (name !== listName && name !== pictureName) continue;
      visitorFiles.set(name, new Uint8Array(await file.arrayBuffer()));
      taken += 1;
    }
    if (taken === 0) {
      ownFiles.textContent = `Only files named ${listName} and ${pictureName} are taken.`;
      return;
    }
    describeOwnFiles();
    restart();
  }

  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    screen.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => screen.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    screen.classList.remove("dragging");
    takeVisitorFiles(event.dataTransfer.files);
  });
  document.getElementById("choose").addEventListener("change", (event) => takeVisitorFiles(event.target.files));
  pageFilesButton.addEventListener("click", () => {
    visitorFiles.clear();
    describeOwnFiles();
    restart();
  });
  again.addEventListener("click", () => start());

  async function load() {
    try {
      font = (await fetchFile("cp437-8x16.font")).bytes;
      if (font === null) throw new Error("the text screen's font is missing");
      for (const name of [listName, pictureName]) {
        const bytes = await fetchDataFile(name);
        if (bytes !== null) pageFiles.set(name, bytes);
      }
      start();
    } catch (error) {
      status.textContent = `The show could not start: ${error.message}`;
    }
  }
  load();
})();
