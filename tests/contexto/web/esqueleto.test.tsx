import { render } from 'preact';

describe('page', () => {
  it('renders with preact', () => {
    const el = document.createElement('div');
    render(<span>ok</span>, el);
    expect(el.textContent).toBe('ok');
  });
});
