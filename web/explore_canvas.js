// Draws one frame of the explore view on a Canvas 2D context: the JSON
// description the WebAssembly model writes (src/explore/view_description.h),
// item by item in its order, later over earlier. Nothing here computes the
// view; a renderer only draws what the description says.
(function () {
  'use strict';

  // "#rrggbbaa" as a CSS colour.
  function cssColour(text) {
    const value = parseInt(text.slice(1), 16) >>> 0;
    const r = value >>> 24, g = (value >>> 16) & 255, b = (value >>> 8) & 255, a = value & 255;
    return `rgba(${r}, ${g}, ${b}, ${a / 255})`;
  }
  const isVisible = (text) => typeof text === 'string' && text.length === 9 && !text.endsWith('00');

  const alignments = { start: 'left', middle: 'center', end: 'right' };

  const painters = {
    box(context, item) {
      if (isVisible(item.fill)) {
        context.fillStyle = cssColour(item.fill);
        context.fillRect(item.x, item.y, item.w, item.h);
      }
      if (isVisible(item.stroke)) {
        context.strokeStyle = cssColour(item.stroke);
        context.lineWidth = item.stroke_px;
        context.setLineDash([]);
        context.strokeRect(item.x, item.y, item.w, item.h);
      }
    },
    line(context, item) {
      const p = item.points;
      if (p.length < 4) return;
      context.beginPath();
      context.moveTo(p[0], p[1]);
      for (let i = 2; i + 1 < p.length; i += 2) context.lineTo(p[i], p[i + 1]);
      context.strokeStyle = cssColour(item.colour);
      context.lineWidth = item.width;
      context.setLineDash(item.dashed ? [6, 4] : []);
      context.stroke();
    },
    mark(context, item) {
      context.beginPath();
      context.arc(item.x, item.y, item.r, 0, 2 * Math.PI);
      if (item.filled) {
        context.fillStyle = cssColour(item.colour);
        context.fill();
      } else {
        context.strokeStyle = cssColour(item.colour);
        context.lineWidth = 1;
        context.setLineDash([]);
        context.stroke();
      }
    },
    text(context, item) {
      context.font = `${item.bold ? 'bold ' : ''}${item.size}px ${item.monospace ? 'monospace' : 'sans-serif'}`;
      context.textAlign = alignments[item.anchor] || 'left';
      context.textBaseline = 'alphabetic';
      context.fillStyle = cssColour(item.colour);
      context.fillText(item.text, item.x, item.y);
    },
  };

  // Draws `description` (the parsed JSON) on `canvas`, its backing store
  // `scale` device pixels to a description pixel (the page's pixel ratio).
  function draw(canvas, description, scale = 1) {
    const width = Math.round(description.width * scale);
    const height = Math.round(description.height * scale);
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    const context = canvas.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.clearRect(0, 0, description.width, description.height);
    context.fillStyle = cssColour(description.background);
    context.fillRect(0, 0, description.width, description.height);
    for (const item of description.items) {
      const painter = painters[item.type];
      if (!painter) continue;  // a kind of item newer than this page
      context.save();
      painter(context, item);
      context.restore();
    }
  }

  globalThis.NumerovExploreCanvas = { draw };
})();
