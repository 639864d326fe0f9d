// SPDX-License-Identifier: GPL-2.0-or-later
// The page's own dialog, for the game's alerts and the page's notices (SDL
// shows no message boxes in the browser). Modal: the game beneath takes no
// touch or key while it is open. One at a time, the rest queued; Escape
// closes it without a button, which the game hears as -1 (its alert over).
Module.dialog = (() => {
  const queue = [];
  let answer = 0;
  let box = null;
  const build = () => {
    box = document.createElement('dialog');
    box.id = 'dialog';
    box.innerHTML = '<h2></h2><p></p><div class="buttons"></div>';
    // Keys stay in the dialog: the game listens for them on the window.
    for (const type of ['keydown', 'keyup', 'keypress']) box.addEventListener(type, (e) => e.stopPropagation());
    box.addEventListener('close', () => {
      const shown = queue.shift();
      if (shown.fromGame && !shown.answered) answer = -1;
      if (queue.length) open();
    });
    document.body.appendChild(box);
  };
  const open = () => {
    if (!box) build();
    const { title, message, buttons, fromGame } = queue[0];
    box.querySelector('h2').textContent = title;
    box.querySelector('p').textContent = message;
    const row = box.querySelector('.buttons');
    row.replaceChildren();
    buttons.forEach((label, i) => {
      const button = document.createElement('button');
      button.textContent = label;
      button.addEventListener('click', () => {
        if (fromGame) answer = i + 1;
        queue[0].answered = true;
        box.close();
      });
      row.appendChild(button);
    });
    box.showModal();
    if (row.firstChild) row.firstChild.focus();
  };
  return {
    // fromGame: the button chosen goes back to the game (takeAnswer).
    alert(title, message, buttons, fromGame = false) {
      queue.push({ title, message, buttons: buttons.length ? buttons : ['OK'], fromGame });
      if (queue.length === 1) open();
    },
    // The game's last alert closed since the last take: its button (1-based),
    // -1 without one, 0 when none has.
    takeAnswer() {
      const chosen = answer;
      answer = 0;
      return chosen;
    },
  };
})();
