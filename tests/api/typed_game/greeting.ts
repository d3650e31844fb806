// A module of the typed game: plain TypeScript, imported by the root module.
export function greet(who: string): string {
  return 'hello, ' + who + '!';
}

/** A running total the game keeps across timer calls. */
export class Score {
  private total = 0;
  add(points: number): number {
    this.total += points;
    return this.total;
  }
}
